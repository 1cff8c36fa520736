/*
 * Checks a tree control's row layout, drawing, key walk, selection and taps against one small
 * fixed tree. Make builds that tree in a given mode, hangs it on the screen board and empties the
 * log; a test then sends keys or pen-ups and reads the tree's own messages back through Take.
 * Messages are compared in sending order as a hex id and the name of the node they carry. Reading
 * empties the log, so each check sees just what came since the one before.
 */
#include "core/KJNode.h"
#include "tests/ui/UIControlFixture.h"
#include "tests/ui/UIMsgLog.h"
#include "ui/UIMsgID.h"
#include "ui/UITree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// y counts from the top of the tree, not of the screen: 6 + 10 falls in the row laid out at 6.
_zTMSG PenUp(int32_t y) { return {MSG_PEN_UP, 20, static_cast<uintptr_t>(y), 0}; }

// The node is handed to its parent and not deleted here. Returning it lets calls nest, as in
// adding A2a to the A2 just made.
KJNode* Add(KJNode* parent, const char16_t* text) {
    auto* node = new KJNode(0, text, nullptr, 0);
    parent->Add(node);
    return node;
}

// Turns a message word back into a node name. A node without text is the tree's top node; the
// names used here are ASCII, so narrowing each character loses nothing.
std::string Name(uintptr_t word) {
    const auto* node = reinterpret_cast<const KJNode*>(word);
    if (node == nullptr) {
        return "null";
    }
    if (node->GetText() == nullptr) {
        return "top";
    }
    const std::u16string text(node->GetText());
    return std::string(text.begin(), text.end());
}

// A 200 x 300 tree at (10, 20) of a screen board, holding
//   A (A1, A2 (A2a), A3), B, C (C1)
// with every folder open, as nodes start.
class TreeTest : public UIControlFixture {
protected:
    UITree& Make(uint8_t mode, int32_t height = 300) {
        // The board is emptied first because the next line destroys the previous tree, whose
        // address the board still holds. References from an earlier Make are dead from then on.
        screen.RemoveAllUI();
        tree = std::make_unique<UITree>(3, _zTSIZE{200, height}, mode);
        KJNode* top = tree->GetTopNode();
        KJNode* a = Add(top, u"A");
        Add(a, u"A1");
        Add(Add(a, u"A2"), u"A2a");
        Add(a, u"A3");
        Add(top, u"B");
        Add(Add(top, u"C"), u"C1");
        tree->SetUserMsgHandle(&log);
        screen.AddUI({10, 20}, tree.get(), 0, 0);
        log.Clear();
        return *tree;
    }

    // Each message as "id:node".
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        for (const _zTMSG& m : log.All()) {
            char id[8];
            snprintf(id, sizeof id, "%04X", static_cast<unsigned>(m.id));
            // p2 is read as a node pointer for all messages; one that carries no node shows as
            // "null", as in "23E8:null".
            out.push_back(std::string(id) + ":" + Name(m.p2));
        }
        log.Clear();
        return out;
    }

    // Declared before the tree and so destroyed after it, because the tree is given its address.
    UIMsgLog log;
    std::unique_ptr<UITree> tree;
};

TEST_F(TreeTest, RowsAreNineteenHighAndClosedTopRowsTwentySixApart) {
    UITree& t = Make(0);
    // With the folders closed, a top row is its 19 pixels plus a gap of 7: 6, then 6 + 26 = 32,
    // then 58.
    for (int i = 0; i < 3; ++i) {
        static_cast<KJNode*>(t.GetTopNode()->GetChilds()->Value(i))->Expand(0);
    }
    EXPECT_EQ(19, t.RowHeight());
    const UITree::Layout layout = t.LayOut();
    ASSERT_EQ(3u, layout.rows.size());
    EXPECT_EQ(6, layout.rows[0].y);
    EXPECT_EQ(32, layout.rows[1].y);
    EXPECT_EQ(58, layout.rows[2].y);
    surface.Clear();
    t.Show(&surface, {0, 0});
    const auto texts = surface.CallsOf("text");
    ASSERT_EQ(3u, texts.size());
    // Indent 5 plus the text indent 8; 3 pixels into the row.
    EXPECT_EQ("23 29 12#0.0.0", texts[0].args);
    EXPECT_EQ("23 55 12#0.0.0", texts[1].args);
    t.SetTextHeight(10);
    EXPECT_EQ(16, t.RowHeight());
}

TEST_F(TreeTest, OpenFoldersShowTheirChildrenIndentedAndRowsBelowTheBottomAreLeftOut) {
    UITree& t = Make(0);
    const UITree::Layout layout = t.LayOut();
    std::vector<std::string> rows;
    for (const auto& row : layout.rows) {
        rows.push_back(Name(reinterpret_cast<uintptr_t>(row.node)) + "@" + std::to_string(row.x) +
                       "," + std::to_string(row.y));
    }
    // Each level moves 8 pixels right. Inside A's block rows are 19 apart; the gap of 7 follows
    // the whole block, so B starts at 82 + 19 + 7 = 108.
    EXPECT_EQ((std::vector<std::string>{"A@5,6", "A1@13,25", "A2@13,44", "A2a@21,63", "A3@13,82",
                                        "B@5,108", "C@5,134", "C1@13,153"}),
              rows);
    // Counts the node with its open descendants: A, A1, A2, A2a and A3.
    EXPECT_EQ(5 * 19, t.NodeHeight(layout.rows[0].node));

    UITree& low = Make(0, 50);
    // A1 ends at 44. A2 would end at 63, past the height of 50, so it is left out though its top
    // is still inside.
    ASSERT_EQ(2u, low.LayOut().rows.size());
}

TEST_F(TreeTest, KeysWalkDepthFirst) {
    struct Step {
        uint32_t key;
        int consumed;
        std::vector<std::string> msgs;
    };
    // Mode 0 stays within the open block: Down on A3 and Up on A are consumed without a message.
    const std::vector<Step> mode0 = {
        {KEY_DOWN, 1, {"2064:A1"}},  {KEY_DOWN, 1, {"2064:A2"}}, {KEY_DOWN, 1, {"2064:A2a"}},
        {KEY_DOWN, 1, {"2064:A3"}},  {KEY_DOWN, 1, {}},          {KEY_UP, 1, {"2064:A2a"}},
        {KEY_UP, 1, {"2064:A2"}},    {KEY_UP, 1, {"2064:A1"}},   {KEY_UP, 1, {"2064:A"}},
        {KEY_UP, 1, {}},
    };
    // Mode 1 crosses from block to block. Up from B goes to A itself, not to A3, and Up on A is
    // left unconsumed with a message of its own.
    const std::vector<Step> mode1 = {
        {KEY_DOWN, 1, {"2064:A1"}}, {KEY_DOWN, 1, {"2064:A2"}}, {KEY_DOWN, 1, {"2064:A2a"}},
        {KEY_DOWN, 1, {"2064:A3"}}, {KEY_DOWN, 1, {"2064:B"}},  {KEY_DOWN, 1, {"2064:C"}},
        {KEY_DOWN, 1, {"2064:C1"}}, {KEY_DOWN, 1, {}},          {KEY_UP, 1, {"2064:C"}},
        {KEY_UP, 1, {"2064:B"}},    {KEY_UP, 1, {"2064:A"}},    {KEY_UP, 0, {"2065:A"}},
    };
    for (uint8_t mode : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        UITree& t = Make(mode);
        t.SetFocus(1);
        EXPECT_EQ(0, t.GetTopNode()->GetCurrentNodeIndex());
        log.Clear();
        const std::vector<Step>& steps = mode == 0 ? mode0 : mode1;
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            EXPECT_EQ(steps[i].consumed, t.MSGHandle(UIKey(steps[i].key)));
            EXPECT_EQ(steps[i].msgs, Take());
        }
    }
}

TEST_F(TreeTest, DownOnTheLastClosedTopNodeReportsTheBottom) {
    UITree& t = Make(0);
    t.SetCurNode(2);
    // Closed so that C1 is not the next stop; nothing then lies below C and the key is not
    // consumed.
    static_cast<KJNode*>(t.GetTopNode()->GetChilds()->Value(2))->Expand(0);
    EXPECT_EQ(0, t.MSGHandle(UIKey(KEY_DOWN)));
    EXPECT_EQ(std::vector<std::string>{"2066:C"}, Take());
}

TEST_F(TreeTest, SelectFollowsTheFocusPath) {
    UITree& t = Make(0);
    // No top-level node focused: the top node itself closes.
    EXPECT_EQ(1, t.MSGHandle(UIKey(KEY_SELECT)));
    EXPECT_EQ((std::vector<std::string>{"23E8:null", "2069:top"}), Take());
    EXPECT_EQ(0, t.GetTopNode()->IsExpand());
    EXPECT_EQ(8u, t.LayOut().rows.size()) << "the rows are drawn all the same";

    t.SetCurNode(0);
    // The top node was closed above, so the first Select reopens it although A is now current; the
    // next two close and open A.
    t.MSGHandle(UIKey(KEY_SELECT));
    EXPECT_EQ((std::vector<std::string>{"2137:top", "23E7:null"}), Take());
    t.MSGHandle(UIKey(KEY_SELECT));
    EXPECT_EQ((std::vector<std::string>{"23E8:null", "2069:A"}), Take());
    t.MSGHandle(UIKey(KEY_SELECT));
    EXPECT_EQ((std::vector<std::string>{"2137:A", "23E7:null"}), Take());
    // Makes A1, the first child of A, the selected node. It has no children to show or hide, so
    // Select reports it as chosen.
    t.SetCurNodeCurSelect(0);
    t.MSGHandle(UIKey(KEY_SELECT));
    EXPECT_EQ((std::vector<std::string>{"2063:A1"}), Take());
}

TEST_F(TreeTest, TapsFocusChooseAndCloseTheBlockLeftBehind) {
    UITree& t = Make(0);
    t.SetCurNode(0);
    // B's row starts at 108; its upper 3 pixels only focus.
    EXPECT_EQ(1, t.MSGHandle(PenUp(109)));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(1, t.GetTopNode()->GetCurrentNodeIndex());
    EXPECT_EQ("B", Name(reinterpret_cast<uintptr_t>(t.FocusedNode())));
    KJNode* a = static_cast<KJNode*>(t.GetTopNode()->GetChilds()->Value(0));
    EXPECT_EQ(0, a->IsExpand()) << "mode 0 closes the block left behind";

    // With A closed, B has moved up to 6 + 26 = 32. This tap is 10 pixels into the row, below its
    // upper 3, so it chooses.
    EXPECT_EQ(1, t.MSGHandle(PenUp(6 + 26 + 10)));
    EXPECT_EQ((std::vector<std::string>{"2063:B"}), Take());

    EXPECT_EQ(1, t.MSGHandle(PenUp(6 + 10)));
    // A tap that opens a folder sends these two in the reverse order of the Select key.
    EXPECT_EQ((std::vector<std::string>{"23E7:null", "2137:A"}), Take());
    EXPECT_EQ("A", Name(reinterpret_cast<uintptr_t>(t.FocusedNode())));

    // A2a under the open A2.
    EXPECT_EQ(1, t.MSGHandle(PenUp(63 + 10)));
    EXPECT_EQ((std::vector<std::string>{"2063:A2a"}), Take());
    EXPECT_EQ("A2a", Name(reinterpret_cast<uintptr_t>(t.FocusedNode())));

    EXPECT_EQ(1, t.MSGHandle(PenUp(44 + 10)));
    EXPECT_EQ((std::vector<std::string>{"23E8:null", "2069:A2"}), Take());

    root->TakeFlushes();
    // Below the last row the tap is not consumed, yet a flush is still queued.
    EXPECT_EQ(0, t.MSGHandle(PenUp(290)));
    EXPECT_FALSE(root->TakeFlushes().empty());
}

TEST_F(TreeTest, AnEmptyTreeTakesNoKeys) {
    // Made without Make: it has nothing under its top node and is on no board.
    auto empty = std::make_unique<UITree>(4, _zTSIZE{100, 100}, 0);
    EXPECT_EQ(0, empty->MSGHandle(UIKey(KEY_DOWN)));
    EXPECT_EQ(0, empty->MSGHandle(UIKey(KEY_SELECT)));
    EXPECT_EQ(nullptr, empty->FocusedNode());
}

TEST_F(TreeTest, BackDrawIsClassWide) {
    // Returns the value in force after the call, and 99 is not accepted, so it serves to read the
    // current one. The 255 holds only while nothing in the process has stored a value before; this
    // test leaves 1 behind.
    EXPECT_EQ(255, UITree::SetBackDraw(99));
    EXPECT_EQ(1, UITree::SetBackDraw(1));
    UITree& t = Make(0);
    t.SetBackColor({1, 2, 3, 0});
    surface.Clear();
    t.Show(&surface, {0, 0});
    const auto fills = surface.CallsOf("fillround");
    ASSERT_EQ(1u, fills.size());
    // The fill is one pixel shorter than the tree's height of 300.
    EXPECT_EQ("10,21,200,299 5x5 #1.2.3", fills[0].args);
    EXPECT_EQ(1, UITree::SetBackDraw(99));
}

} // namespace
