/*
 * Drives a set of Qt line edits through an editor that keeps a mirror of each field's text beside
 * the widget. Setters and GetEditText work on the mirror at once, while the widgets follow when
 * the GUI thread runs its events, so tests read the text straight after a set but spin before they
 * look at a widget. Typing, pasting and input methods go the other way, from the widget through
 * the field's filter into the mirror, and then post messages that the sink collects.
 */
#include "tests/support/KJPostSink.h"
#include "tests/support/KJQtAppFixture.h"
#include "ui/KJEditor.h"
#include "ui/KJLineEdit.h"
#include "ui/UIBoard.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <thread>

namespace {

// An empty field reads as null, and a std::u16string can't be built from null; the marker also
// keeps null apart from an empty string in a failed comparison.
std::u16string Text(const kjchar* t) {
    return t == nullptr ? u"<null>" : std::u16string(t);
}

class KJEditorTest : public KJQtAppFixture {
protected:
    void SetUp() override {
        KJQtAppFixture::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(240, 320);
        editor = KJEditor::Create(window.get());
        sink = std::make_unique<KJPostSink>();
    }
    // Runs in the reverse order of SetUp, so the widgets are gone before the base fixture is torn
    // down.
    void TearDown() override {
        sink.reset();
        window.reset();
        KJQtAppFixture::TearDown();
    }
    // Shows the window and waits until field i is visible and has the keyboard focus.
    void FocusField(uint8_t i) {
        // SetVisible empties the field, so text set before this call is lost. Activation and focus
        // arrive through events, hence the two waits. A failed ASSERT returns from this helper
        // only, not from the test that called it.
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        editor->SetVisible(i, 1);
        editor->SetFocus(i, 1);
        ASSERT_TRUE(SpinUntil([&] { return editor->GetEditIdx() == i; }));
    }
    KJLineEdit* Widget(size_t i) const { return editor->Widget(i); }
    // The UMSG_EDIT_CHANGED posts for field i taken from the queue so far.
    size_t ChangesOf(uintptr_t i) {
        // Take empties the queue, so each call counts only the posts since the last Take, and
        // those for other fields or with other ids are dropped.
        size_t n = 0;
        for (const _zTMSG& m : sink->Take()) {
            if (m.id == UMSG_EDIT_CHANGED) {
                EXPECT_EQ(m.p1, m.p2);
                n += m.p1 == i ? 1 : 0;
            }
        }
        return n;
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<KJPostSink> sink;
    // The fixture never deletes it; it is made anew on each test's window and must not be used
    // once that window is reset.
    KJEditor* editor = nullptr;
};

TEST_F(KJEditorTest, DigitFieldRefusesTypedLetters) {
    editor->SetEditType(1, 1);
    FocusField(1);
    QTest::keyClicks(Widget(1), QStringLiteral("1a2"));
    // A Chinese input method commits full-width digits.
    QInputMethodEvent commit;
    // U+FF14 is a full-width 4 and is stored as a plain 4; the ideograph U+4E00 is dropped. The
    // typed "12" thus becomes "124".
    commit.setCommitString(QString::fromUtf16(u"\uFF14\u4E00"));
    QApplication::sendEvent(Widget(1), &commit);
    EXPECT_EQ(Widget(1)->text(), QStringLiteral("124"));
    EXPECT_EQ(Text(editor->GetEditText(1)), u"124");
}

TEST_F(KJEditorTest, PrintableFieldKeepsOnlyPrintableAscii) {
    editor->SetEditType(1, KJEditMirror::kPrintable);
    FocusField(1);
    QTest::keyClicks(Widget(1), QStringLiteral("a b"));
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"\u00E9\u4E00~"));
    QApplication::sendEvent(Widget(1), &commit);
    EXPECT_EQ(Text(editor->GetEditText(1)), u"a b~");
    // A set replaces the old text and passes the same filter: U+0100 lies above ASCII and the tab
    // below the space, so x, y and y remain.
    editor->SetEditText(1, u"x\u0100y\ty");
    EXPECT_EQ(Text(editor->GetEditText(1)), u"xyy");
}

TEST_F(KJEditorTest, MaskedFieldHidesItsCharacters) {
    editor->SetMasked(2, 1);
    editor->SetEditText(2, u"secret");
    Spin(20);
    EXPECT_EQ(Widget(2)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Widget(2)->text(), QStringLiteral("secret"));
    // Masking changes only what is displayed; text() still returns the real characters.
    EXPECT_FALSE(Widget(2)->displayText().contains(QStringLiteral("secret")));
    EXPECT_EQ(Widget(3)->echoMode(), QLineEdit::Normal) << "masking is per field";
    editor->SetMasked(2, 0);
    Spin(20);
    EXPECT_EQ(Widget(2)->displayText(), QStringLiteral("secret"));
}

TEST_F(KJEditorTest, TypedPastedAndSetTextsAreReportedOnceTheMirrorHoldsThem) {
    FocusField(0);
    // Drops whatever was posted while the field gained the focus, so the counts below start at
    // zero.
    sink->Take();
    QTest::keyClicks(Widget(0), QStringLiteral("ab"));
    EXPECT_EQ(ChangesOf(0), 2u) << "one per typed character";
    QGuiApplication::clipboard()->setText(QStringLiteral("cd"));
    // Two characters pasted together are one change, so one post, where typing them gave two.
    Widget(0)->paste();
    EXPECT_EQ(ChangesOf(0), 1u);
    EXPECT_EQ(Text(editor->GetEditText(0)), u"abcd");
    editor->SetEditText(0, u"zz");
    ASSERT_TRUE(SpinUntil([&] { return Widget(0)->text() == QStringLiteral("zz"); }));
    EXPECT_EQ(ChangesOf(0), 1u);
    EXPECT_EQ(Text(editor->GetEditText(0)), u"zz");
}

TEST_F(KJEditorTest, SetTextKeepsOnlyDigitsOfADigitField) {
    editor->SetEditType(0, 1);
    // Full-width digits are turned into ASCII ones. U+0663 (Arabic-Indic three) and U+00B2
    // (superscript two) are dropped although Unicode gives them digit values, which leaves the
    // field empty and so null.
    const std::u16string cases[][2] = {
        {u"12a3", u"123"}, {u"\uFF11\uFF12\uFF13", u"123"}, {u"\u0663\u00B2", u"<null>"}};
    for (const auto& c : cases) {
        editor->SetEditText(0, c[0].c_str());
        EXPECT_EQ(Text(editor->GetEditText(0)), c[1]);
    }
    editor->SetEditText(0, u"12a3");
    Spin(20);
    EXPECT_EQ(Widget(0)->text(), QStringLiteral("123"));
    editor->SetEditText(3, u"ab1");
    EXPECT_EQ(Text(editor->GetEditText(3)), u"ab1") << "other fields take any text";
    // Lowering the limit cuts text already held, at once in the mirror: "ab1" becomes "ab".
    editor->SetMaxLen(3, 2);
    EXPECT_EQ(Text(editor->GetEditText(3)), u"ab");
}

TEST_F(KJEditorTest, EachGetIsANewCopyAndAnEmptyFieldGivesNull) {
    EXPECT_EQ(editor->GetEditText(2), nullptr);
    editor->SetEditText(2, u"Mark");
    const kjchar* first = editor->GetEditText(2);
    const kjchar* second = editor->GetEditText(2);
    EXPECT_NE(first, second);
    EXPECT_EQ(Text(second), u"Mark");
    editor->SetEditText(2, u"");
    EXPECT_EQ(editor->GetEditText(2), nullptr);
    EXPECT_EQ(Text(second), u"Mark") << "the previous copy stays";
    // The fields are 0 to 4, the five that the board test counts; an index past them gives null.
    EXPECT_EQ(editor->GetEditText(5), nullptr);
    editor->SetEditText(2, nullptr);
    EXPECT_EQ(editor->GetEditText(2), nullptr);
}

TEST_F(KJEditorTest, FocusPostsItsFieldIndex) {
    EXPECT_EQ(editor->GetEditIdx(), 255) << "no field has the focus yet";
    FocusField(2);
    EXPECT_EQ(editor->GetLastGetFocusIdx(), 2);
    ASSERT_TRUE(sink->WaitForCount(1));
    bool posted = false;
    for (const _zTMSG& m : sink->Take()) {
        // A focus post carries the key in p1 and the field in p2, unlike a change post, which has
        // the field in both.
        if (m.id == UMSG_EDIT_FOCUS_IN && m.p2 == 2) {
            EXPECT_EQ(m.p1, KEY_EDIT_FOCUS);
            posted = true;
        }
    }
    EXPECT_TRUE(posted);
    editor->SetFocus(2, 0);
    EXPECT_TRUE(SpinUntil([&] { return editor->GetEditIdx() == 255; }));
}

TEST_F(KJEditorTest, SetVisibleEmptiesTheField) {
    editor->SetEditText(4, u"99");
    Spin(20);
    ASSERT_EQ(Widget(4)->text(), QStringLiteral("99"));
    // Qt reports a child as visible only while its window is shown too.
    window->show();
    editor->SetVisible(4, 1);
    EXPECT_EQ(editor->GetEditText(4), nullptr);
    Spin(20);
    EXPECT_TRUE(Widget(4)->text().isEmpty());
    EXPECT_TRUE(Widget(4)->isVisible());
    editor->SetVisible(4, 0);
    Spin(20);
    EXPECT_FALSE(Widget(4)->isVisible());
}

TEST_F(KJEditorTest, BoardPlacesTheFields) {
    editor->SetEditRect(0, {10, 20, 100, 18});
    editor->SetVisible(0, 1);
    window->show();
    UIBoard board(9, 240, 320, {0, 0, 0, 0}, 0);
    editor->SetUIBoard(&board);
    ASSERT_EQ(board.GetUICount(), 5u);
    EXPECT_EQ(board.GetUIByIndex(0)->GetID(), UI_ID_LINE_EDITOR);
    EXPECT_EQ(board.GetUIByIndex(0)->GetRect().x, 10);
    EXPECT_EQ(board.GetUIByIndex(0)->GetRect().w, 100);
    // The origin is added to the field's own position: 10 + 5 = 15 and 20 + 6 = 26, with the size
    // unchanged.
    board.GetUIByIndex(0)->Show(nullptr, {5, 6});
    Spin(20);
    EXPECT_EQ(Widget(0)->geometry(), QRect(15, 26, 100, 18));
    EXPECT_TRUE(Widget(0)->isVisible());
    EXPECT_FALSE(Widget(1)->isVisible());
    board.RemoveAllUI();
}

// The dispatcher's calls change only the mirror at once; the widgets follow on the GUI thread.
TEST_F(KJEditorTest, CallsFromTheDispatcherReachTheWidgetsOnlyOnTheGuiThread) {
    window->show();
    std::u16string seen;
    std::thread dispatcher([&] {
        // Text goes to field 0 and visibility to field 1, because making a field visible would
        // empty it.
        editor->SetEditText(0, u"55");
        editor->SetVisible(1, 1);
        editor->SetEditRect(1, {5, 6, 70, 20});
        seen = Text(editor->GetEditText(0));
    });
    // The GUI thread runs no events between this join and the Spin below, so the checks in between
    // see the widgets before any queued update. The join also makes it safe to read seen here.
    dispatcher.join();
    EXPECT_EQ(seen, u"55");
    EXPECT_TRUE(Widget(0)->text().isEmpty());
    EXPECT_FALSE(Widget(1)->isVisible());
    EXPECT_NE(Widget(1)->geometry(), QRect(5, 6, 70, 20));
    Spin(20);
    EXPECT_EQ(Widget(0)->text(), QStringLiteral("55"));
    EXPECT_TRUE(Widget(1)->isVisible());
    EXPECT_EQ(Widget(1)->geometry(), QRect(5, 6, 70, 20));
}

} // namespace
