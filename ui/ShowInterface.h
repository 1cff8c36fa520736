// Paints an owner's background and free drawing; called by the owner's UIStatic child with the
// arguments the static itself receives. Implemented by screens and dialogs. Drawing thread.
#pragma once

#include "core/KJTypes.h"

class KJScreenImage;

class ShowInterface {
public:
    // The whole area; origin is the holding board's origin in the image.
    virtual void StaticShow(KJScreenImage* img, _zTPOINT origin) = 0;
    // Only the clip, given relative to the static.
    virtual void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) = 0;

protected:
    ~ShowInterface() = default;
};
