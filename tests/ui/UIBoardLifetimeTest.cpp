#include "core/KJMsgID.h"
#include "tests/support/KJUiFixture.h"
#include "tests/ui/UIProbe.h"
#include "ui/UIBoard.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

_zTMSG Key(uint32_t key) { return {MSG_KEY_UP, key, 0, 0}; }
_zTMSG Pen(uint32_t id, int32_t x, int32_t y) {
    return {id, static_cast<uintptr_t>(x), static_cast<uintptr_t>(y), 0};
}

// A probe that runs an action once, after it logged being drawn, handed a message or blurred.
// The action may delete the probe or its board.
class UIActor : public UIProbe {
public:
    using UIProbe::UIProbe;

    std::function<void()> onShow;
    std::function<void()> onMsg;
    std::function<void()> onBlur;

    void Show(KJScreenImage* img, _zTPOINT origin) override {
        UIProbe::Show(img, origin);
        Fire(onShow);
    }
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override {
        UIProbe::Show(img, origin, clip);
        Fire(onShow);
    }
    int MSGHandle(_zTMSG msg) override {
        const int result = UIProbe::MSGHandle(msg);
        Fire(onMsg);
        return result;
    }
    void OnFocusEvent(int focus) override {
        UIProbe::OnFocusEvent(focus);
        if (focus == 0) {
            Fire(onBlur);
        }
    }

private:
    // Nothing of the object is touched once the action ran.
    static void Fire(std::function<void()>& action) {
        if (!action) {
            return;
        }
        std::function<void()> run = std::move(action);
        action = nullptr;
        run();
    }
};

// A screen board on the root holding p0 to p3, one above the other, in that order.
class BoardLifetimeTest : public KJUiFixture {
protected:
    void SetUp() override {
        KJUiFixture::SetUp();
        Build();
    }

    void Build() {
        board = std::make_unique<UIBoard>(100, 240, 320, _zTCOLOR{0, 0, 0, 0}, 0);
        for (int i = 0; i < 4; ++i) {
            const std::string name = "p" + std::to_string(i);
            p.push_back(std::make_unique<UIActor>(log, name, 1 + i, _zTSIZE{50, 20}));
            board->AddUI({10, 10 + 30 * i}, p.back().get(), 0, 0);
        }
        root->Root()->AddUI({0, 0}, board.get(), 0, 0);
        log.clear();
    }

    void TearDown() override {
        p.clear();
        board.reset();
        KJUiFixture::TearDown();
    }

    // The names in the log whose entry holds what (" show@", " clip@", " msg "), in order; the
    // log is emptied.
    std::vector<std::string> Took(const std::string& what) {
        std::vector<std::string> names;
        for (const std::string& entry : log) {
            if (entry.find(what) != std::string::npos) {
                names.push_back(entry.substr(0, entry.find(' ')));
            }
        }
        log.clear();
        return names;
    }

    // What a handler of p1 does to a child: deletes it or takes it off the board.
    struct Harm {
        const char* what;
        int victim;  // index into p
        bool remove;
        std::vector<std::string> reached;  // the children reached by the same walk
    };
    std::function<void()> Do(const Harm& harm) {
        return [this, harm] {
            if (harm.remove) {
                board->RemoveUI(p[harm.victim].get(), 0, 0);
            } else {
                p[harm.victim].reset();
            }
        };
    }
    static std::vector<Harm> Harms() {
        return {
            {"deletes itself", 1, false, {"p0", "p1", "p2", "p3"}},
            {"removes itself", 1, true, {"p0", "p1", "p2", "p3"}},
            {"deletes an earlier sibling", 0, false, {"p0", "p1", "p2", "p3"}},
            {"removes an earlier sibling", 0, true, {"p0", "p1", "p2", "p3"}},
            {"deletes a later sibling", 2, false, {"p0", "p1", "p3"}},
            {"removes a later sibling", 2, true, {"p0", "p1", "p3"}},
        };
    }
    // Deletes and makes again the board and its four children for the next case.
    void Rebuild() {
        p.clear();
        board.reset();
        Build();
    }

    UILog log;
    std::unique_ptr<UIBoard> board;
    std::vector<std::unique_ptr<UIActor>> p;
};

TEST_F(BoardLifetimeTest, AHandlerHarmingAChildWhileTheBoardDrawsLeavesEveryOtherChildDrawnOnce) {
    for (const Harm& harm : Harms()) {
        SCOPED_TRACE(harm.what);
        Rebuild();
        p[1]->onShow = Do(harm);
        root->Root()->RePaint();
        EXPECT_EQ(Took(" show@"), harm.reached);
        EXPECT_EQ(board->GetUICount(), 3u);
        EXPECT_EQ(board->GetUI(static_cast<uint32_t>(1 + harm.victim)), nullptr);
        root->Root()->RePaint({0, 0, 240, 320});
        EXPECT_EQ(Took(" clip@").size(), 3u) << "each child left is drawn once";
    }
}

TEST_F(BoardLifetimeTest, AHandlerHarmingAChildOnASoftKeyLeavesTheOtherMenusReachedOnce) {
    for (const Harm& harm : Harms()) {
        SCOPED_TRACE(harm.what);
        Rebuild();
        for (auto& child : p) {
            child->MakeOverlay();
        }
        // Without a focused child the key goes no further than the menus.
        board->SetFocusToUI(nullptr, 0);
        p[1]->onMsg = Do(harm);
        EXPECT_EQ(board->MSGHandle(Key(KEY_SOFT_LEFT)), 0);
        EXPECT_EQ(Took(" msg "), harm.reached);
        EXPECT_EQ(board->GetUICount(), 3u);
    }
}

TEST_F(BoardLifetimeTest, AHandlerDeletingTheBoardEndsTheWalkAndUnlinksTheChildren) {
    const std::function<void()> walks[] = {
        [this] { root->Root()->RePaint(); },
        [this] { root->Root()->RePaint({0, 0, 240, 320}); },
        [this] {
            for (auto& child : p) {
                child->MakeOverlay();
            }
            board->SetFocusToUI(nullptr, 0);
            board.get()->MSGHandle(Key(KEY_SOFT_RIGHT));
        },
    };
    for (size_t w = 0; w < std::size(walks); ++w) {
        SCOPED_TRACE("walk " + std::to_string(w));
        Rebuild();
        p[1]->onShow = [this] { board.reset(); };
        p[1]->onMsg = [this] { board.reset(); };
        walks[w]();
        EXPECT_EQ(board, nullptr);
        EXPECT_EQ(Took(w < 2 ? "@" : " msg "), (std::vector<std::string>{"p0", "p1"}));
        EXPECT_EQ(root->Root()->GetUICount(), 0u) << "the deleted board left the root";
        for (auto& child : p) {
            EXPECT_EQ(child->GetBoard(), nullptr);
            child->RePaintThis();
        }
    }
}

TEST_F(BoardLifetimeTest, FocusedChildDeletedByItsOwnKeyOrByABlurGivesWayToTheOthers) {
    board->SetFocusToUI(p[0].get(), 0);
    p[0]->onMsg = [this] { p[0].reset(); };
    EXPECT_EQ(board->MSGHandle(Key(KEY_DOWN)), 0);
    EXPECT_EQ(board->GetUICount(), 3u);
    EXPECT_EQ(Took(" msg "), (std::vector<std::string>{"p0"}));

    // The pen lands on p2 while p1 has the focus; p1's blur deletes p2 before it is reached.
    board->SetFocusToUI(p[1].get(), 0);
    p[1]->onBlur = [this] { p[2].reset(); };
    EXPECT_EQ(board->MSGHandle(Pen(MSG_PEN_DOWN, 20, 75)), 1);
    EXPECT_EQ(Took(" msg "), std::vector<std::string>{});
    EXPECT_EQ(board->GetUICount(), 2u);
    EXPECT_EQ(board->MSGHandle(Pen(MSG_PEN_DOWN, 20, 105)), 0);
    EXPECT_EQ(Took(" msg "), (std::vector<std::string>{"p3"}));
    EXPECT_EQ(board->GetUIByIndex(static_cast<uint32_t>(board->GetCurUI())), p[3].get());
}

TEST_F(BoardLifetimeTest, ControlDeletedOnItsBoardLeavesItAndTheBoardDrawsAndDiesWithoutIt) {
    board->SetFocusToUI(p[3].get(), 0);
    p[2].reset();
    EXPECT_EQ(board->GetUICount(), 3u);
    EXPECT_EQ(board->GetUI(3), nullptr);
    EXPECT_EQ(board->GetUIByIndex(static_cast<uint32_t>(board->GetCurUI())), p[3].get())
        << "the focus follows its child";
    root->Root()->RePaint();
    EXPECT_EQ(Took(" show@"), (std::vector<std::string>{"p0", "p1", "p3"}));

    // A removed child keeps its link to the board until the board goes.
    board->RemoveUI(p[1].get(), 0, 0);
    EXPECT_EQ(p[1]->GetBoard(), board.get());
    UIBoard other(101, 240, 320, {0, 0, 0, 0}, 0);
    other.AddUI({0, 0}, p[0].get(), 0, 0);  // also held by a second board
    board.reset();
    EXPECT_EQ(root->Root()->GetUICount(), 0u);
    EXPECT_EQ(p[1]->GetBoard(), nullptr);
    EXPECT_EQ(p[3]->GetBoard(), nullptr);
    EXPECT_EQ(p[0]->GetBoard(), &other);
    p[1]->RePaintThis();
    p[0].reset();
    EXPECT_EQ(other.GetUICount(), 0u);
}

} // namespace
