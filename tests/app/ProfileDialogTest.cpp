#include "app/ProfileDialog.h"
#include "platform/NAPI.h"
#include "platform/ScriptRunner.h"
#include "platform/ZGlobal.h"
#include "tests/support/KJQtAppFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include <string>
#include <vector>

namespace {
// The profile names as start-up reads them: room for 10 records first, all of them when more.
QStringList ProfileNames() {
    std::vector<NAPI_PROFILE> records(10);
    uint32_t count = 10;
    NAPI_ListAllProfile(records.data(), &count);
    if (count > 10) {
        records.resize(count);
        NAPI_ListAllProfile(records.data(), &count);
    }
    QStringList names;
    for (uint32_t i = 0; i < count; ++i) {
        names.append(QString::fromUtf8(records[i].name, qstrnlen(records[i].name, 64)));
    }
    return names;
}

QListWidget* List(ProfileDialog& dlg) {
    return dlg.findChild<QListWidget*>("profileList");
}

QStringList Rows(ProfileDialog& dlg) {
    QStringList rows;
    for (int i = 0; List(dlg) != nullptr && i < List(dlg)->count(); ++i) {
        rows.append(List(dlg)->item(i)->text());
    }
    return rows;
}
} // namespace

class ProfileDialogTest : public KJQtAppFixture {
protected:
    // Runs the dialog modally while a script answers it.
    int Exec(ProfileDialog& dlg, const char* steps) {
        ScriptRunner runner([] { return nullptr; });
        runner.setSteps(steps);
        runner.start();
        QTimer::singleShot(3000, &dlg, [&dlg] { dlg.done(-1); }); // a step that missed
        return dlg.exec();
    }
};

TEST_F(ProfileDialogTest, TwelveProfilesAppearOnceInOrder) {
    std::string line = "net_profiles=";
    QStringList want;
    for (int i = 0; i < 12; ++i) {
        want.append(QString::fromUtf8("接入点 %1").arg(12 - i));
        line += (i > 0 ? "," : "") + want.back().toStdString();
    }
    WriteDeviceFile("/device.conf", line + "\n");
    int32_t row = -5;
    ProfileDialog dlg(ProfileNames(), &row);
    EXPECT_EQ(Rows(dlg), want);
    EXPECT_EQ(Exec(dlg, "dialog choose 11\n"), QDialog::Accepted);
    EXPECT_EQ(row, 11);
}

TEST_F(ProfileDialogTest, OkStoresTheRowAndCancelLeavesIt) {
    struct Case {
        const char* steps;
        int result;
        int32_t row;
    };
    const Case cases[] = {
        {"dialog choose 1\n", QDialog::Accepted, 1},
        {"key down\nkey select\n", QDialog::Accepted, 1},
        {"dialog cancel\n", QDialog::Rejected, 42},
        {"tap 200 300\n", QDialog::Rejected, 42}, // the Cancel button, on the screen
    };
    for (const Case& c : cases) {
        int32_t row = 42;
        ProfileDialog dlg(ProfileNames(), &row);
        EXPECT_EQ(Exec(dlg, c.steps), c.result) << c.steps;
        EXPECT_EQ(row, c.row) << c.steps;
    }
}

TEST_F(ProfileDialogTest, OkWithNoRowStoresMinusOne) {
    int32_t row = 42;
    ProfileDialog dlg(ProfileNames(), &row);
    // A list that takes the focus makes its first row current.
    List(dlg)->setFocusPolicy(Qt::NoFocus);
    List(dlg)->clearFocus();
    List(dlg)->setCurrentRow(-1);
    EXPECT_EQ(Exec(dlg, "tap 60 300\n"), QDialog::Accepted); // the OK button
    EXPECT_EQ(row, -1);

    row = 42;
    ProfileDialog empty(QStringList(), &row);
    EXPECT_EQ(Exec(empty, "tap 60 300\n"), QDialog::Accepted);
    EXPECT_EQ(row, -1);
}

TEST_F(ProfileDialogTest, LaidOutOnTheMiddleDialogRectangles) {
    int32_t row = 0;
    ProfileDialog dlg(QStringList{"CMNET"}, &row);
    EXPECT_EQ(dlg.geometry(), ZGlobal::getDlgMiddleR());
    QLabel* title = dlg.findChild<QLabel*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QString::fromUtf8("选择上网方式"));
    QWidget* list = List(dlg);
    EXPECT_EQ(list->geometry().translated(dlg.pos()), ZGlobal::getDlgMiddleConR());
    const QList<QAbstractButton*> buttons = dlg.findChildren<QAbstractButton*>("DlgCST");
    EXPECT_EQ(buttons.size(), 2);
    for (QAbstractButton* b : buttons) {
        QRect onDialog(b->mapTo(&dlg, QPoint(0, 0)), b->size());
        EXPECT_TRUE(dlg.rect().contains(onDialog)) << b->text().toStdString();
        EXPECT_FALSE(onDialog.intersects(list->geometry())) << b->text().toStdString();
    }
    EXPECT_EQ(row, 0);
}
