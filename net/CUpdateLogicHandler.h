// The handler of the update messages (update check and its answer); the reader acts on neither,
// so it takes every message without doing anything. Owned by the transaction object; network
// worker thread.
#pragma once

#include "net/IHandler.h"

class IThreadTranslate;

class CUpdateLogicHandler : public IHandler {
public:
    explicit CUpdateLogicHandler(IThreadTranslate* translate) : m_translate(translate) {}

    uint32_t ProcessMessage(_zTMSG* /*msg*/) override { return 0; }
    IThreadTranslate* Translate() const { return m_translate; }

private:
    IThreadTranslate* m_translate;
};
