// Text tables for tests, written into a program directory's "icon" folder: text n of
// "textres.dat" is "T<n>", of "tip.txt" "Tip<n>" and of "help.txt" "Help<n>", for n from 0 to
// count - 1. UI texts given in uiTexts (number to ASCII text) take the place of "T<n>".
#pragma once

#include <map>
#include <string>

void KJWriteSyntheticTextTables(const std::string& iconDir, int count = 300,
                                const std::map<int, std::string>& uiTexts = {});
