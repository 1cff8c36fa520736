// A user-message handler for control tests: keeps every message but the focus notices, consumes
// all of them.
#pragma once

#include "ui/UIMsgID.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>
#include <utility>
#include <vector>

class UIMsgLog : public UIUserMsgHandle {
public:
    int OnUserMSGHandle(_zTMSG msg) override {
        if (msg.id != UMSG_FOCUS_IN && msg.id != UMSG_FOCUS_OUT) {
            m_msgs.push_back(msg);
        }
        return 1;
    }

    const std::vector<_zTMSG>& All() const { return m_msgs; }
    // Ids with p2 read as signed, and the log emptied.
    std::vector<std::pair<uint32_t, intptr_t>> Take() {
        std::vector<std::pair<uint32_t, intptr_t>> out;
        for (const _zTMSG& m : m_msgs) {
            out.emplace_back(static_cast<uint32_t>(m.id), static_cast<intptr_t>(m.p2));
        }
        m_msgs.clear();
        return out;
    }
    void Clear() { m_msgs.clear(); }

private:
    std::vector<_zTMSG> m_msgs;
};
