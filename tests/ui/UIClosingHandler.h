// An owner that, as screens do, takes a child off its board (ending its modal period) and deletes
// it while it handles the child's first report; focus notices are taken and ignored. Run under
// AddressSanitizer, it shows that the child touches nothing of itself after reporting.
#pragma once

#include "ui/UIBoard.h"
#include "ui/UIMsgID.h"
#include "ui/UIUserMsgHandle.h"

#include <vector>

template <class Child> class UIClosingHandler : public UIUserMsgHandle {
public:
    UIClosingHandler(UIBoard& board, Child* child) : m_board(board), m_child(child) {}
    ~UIClosingHandler() { delete m_child; }

    int OnUserMSGHandle(_zTMSG msg) override {
        if (msg.id == UMSG_FOCUS_IN || msg.id == UMSG_FOCUS_OUT || m_child == nullptr) {
            return 1;
        }
        if (m_board.GetModalIndex() >= 0) {
            m_board.DeleteModal();
        }
        m_board.RemoveUI(m_child, 1, 0);
        delete m_child;
        m_child = nullptr;
        reports.push_back(msg);
        return 1;
    }

    std::vector<_zTMSG> reports;

private:
    UIBoard& m_board;
    Child* m_child;
};
