// Drives the document's current page through what a reader does on it: every key, a few taps,
// flow mode with its screens and strip targets, and zoom with the cursor moving. Shared by the
// hostile-file test and the whole-file fuzz target.
#pragma once

class KJMag;
class KJScreenImage;

void KJPageWorkout(KJMag& mag, KJScreenImage& surface);
