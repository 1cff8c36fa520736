// Receives the user messages of the elements that name it as handler and of the boards on whose
// chain it stands. Implemented by screens; never owned by the elements. Dispatcher thread.
#pragma once

#include "core/KJTypes.h"

class UIUserMsgHandle {
public:
    // Nonzero: consumed.
    virtual int OnUserMSGHandle(_zTMSG msg) = 0;

protected:
    ~UIUserMsgHandle() = default;
};
