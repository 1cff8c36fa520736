// The logic handlers and the protocol that the transaction object routes requests to, made by a
// factory that receives the transaction object to post through. The start-up installs the factory
// of the real handlers; tests make fakes. Only the protocol is required: a logic handler this
// build does not have yet stays null, and requests for it are dropped.
#pragma once

#include "net/ICommonLogicHandler.h"
#include "net/IProtocol.h"
#include "net/IStreamLogicHandler.h"

#include <memory>

class IThreadTranslate;

struct KJNetHandlers {
    std::unique_ptr<IStreamLogicHandler> stream;
    std::unique_ptr<IHandler> update;
    std::unique_ptr<ICommonLogicHandler> common;
    // The protocol singleton; not owned.
    IProtocol* protocol = nullptr;
};

using KJNetHandlerFactory = KJNetHandlers (*)(IThreadTranslate* translate);
