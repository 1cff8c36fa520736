// Section boards for tests of the main screen: real boards (so they sit on the root board and take
// the focus) that log every call the main screen makes into one shared log, and the maker that
// makes them (installed for its scope). Test thread.
#pragma once

#include "core/SysMSGInterface.h"
#include "screens/main/IBookcaseBoard.h"
#include "screens/main/IContentBoard.h"
#include "screens/main/ISectionBoardMaker.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/UIBoard.h"

#include <string>

// Its log lines: "bookcase 2 new 5", "bookcase 2 AddTiShi 1 Tip124", "bookcase 2 deleted".
class KJFakeBookcase : public UIBoard, public IBookcaseBoard, public SysMSGInterface {
public:
    KJFakeBookcase(KJCallLog* log, int serial, int32_t startView);
    ~KJFakeBookcase() override;

    UIBoard* Board() override { return this; }
    SysMSGInterface* Receiver() override { return this; }
    void AddTiShi(int on, const kjchar* text) override;
    void ReSetLeftListCoo() override;
    void AddUserInfo() override;
    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;

private:
    KJCallLog* m_log;
    std::string m_name;
};

// Its log lines: "content SetTopStaInfo", "content AddTiShi 0 -".
class KJFakeContentBoard : public UIBoard, public IContentBoard, public SysMSGInterface {
public:
    explicit KJFakeContentBoard(KJCallLog* log);
    ~KJFakeContentBoard() override;

    UIBoard* Board() override { return this; }
    SysMSGInterface* Receiver() override { return this; }
    void SetTopStaInfo() override;
    void GetTopStaInfo() override;
    void PostMsgFindLeftList() override;
    void SetLAndRNet(int on) override;
    void PostMsgFindXML() override;
    void AddTiShi(int on, const kjchar* text) override;
    void StopFlashAllUI() override;
    const _MAG_CATALOG_ITEM* GetHotCurSel() const override { return nullptr; }
    int32_t GetHotCurSelIndex() const override { return 0; }
    uint32_t GetCurSelNameIDNotBook() const override { return 0xFFFFFFFF; }
    void BackSetFocus() override { m_log->Add("content BackSetFocus"); }
    int OnSysMSGHandle(_zTMSG msg) override;

private:
    KJCallLog* m_log;
};

class KJFakeSectionMaker : public ISectionBoardMaker {
public:
    explicit KJFakeSectionMaker(KJCallLog* log) : m_log(log) { ISectionBoardMaker::Install(this); }
    ~KJFakeSectionMaker() { ISectionBoardMaker::Install(nullptr); }

    IBookcaseBoard* NewBookcase(KJMain* main, int32_t startView) override;
    IContentBoard* NewContentBoard(KJMain* main) override;

private:
    KJCallLog* m_log;
    int m_bookcases = 0;
};
