// Section boards for tests of the main screen: real boards (so they sit on the root board and take
// the focus) that log every call the main screen makes into one shared log and answer its questions
// from the maker's KJFakeBoardAnswers, and the maker that makes them (installed for its scope).
// Test thread.
#pragma once

#include "core/SysMSGInterface.h"
#include "screens/main/IBookcaseBoard.h"
#include "screens/main/IChannelBoard.h"
#include "screens/main/IContentBoard.h"
#include "screens/main/INewsItemBoard.h"
#include "screens/main/ISectionBoardMaker.h"
#include "screens/main/IStoreBoard.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/UIBoard.h"

#include <string>

// What the fake boards answer; a test changes it between messages.
struct KJFakeBoardAnswers {
    _MAG_CATALOG_ITEM* hotRecord = nullptr;
    int32_t hotIndex = 0;
    uint32_t titleId = 0;
    std::string xmlUrl;       // content board GetXMLUrl
    std::u16string netTitle;  // content board GetNetTitle
    std::string sysMsgName;   // bookcase GetXmlPath
    std::string rightUrl;     // channel board GetRightUrl
    int32_t channelSub = 0;   // channel board GetLeftAndRight
    int32_t channelItem = 0;
    bool fullScreenBoards = true; // false: the maker has no store page, channel board, news item
};

// Its log lines: "bookcase 2 new 5", "bookcase 2 AddTiShi 1 Tip124", "bookcase 2 deleted".
class KJFakeBookcase : public UIBoard, public IBookcaseBoard, public SysMSGInterface {
public:
    KJFakeBookcase(KJCallLog* log, const KJFakeBoardAnswers* answers, int serial,
                   int32_t startView);
    ~KJFakeBookcase() override;

    UIBoard* Board() override { return this; }
    SysMSGInterface* Receiver() override { return this; }
    void AddTiShi(int on, const kjchar* text) override;
    void ReSetLeftListCoo() override;
    void AddUserInfo() override;
    int OnUserMSGHandle(_zTMSG msg) override;
    const char* GetXmlPath() override;
    _MAG_CATALOG_ITEM* GetHotCurSel() override;
    int OnSysMSGHandle(_zTMSG msg) override;

private:
    KJCallLog* m_log;
    const KJFakeBoardAnswers* m_answers;
    std::string m_name;
};

// Its log lines: "content SetTopStaInfo", "content AddTiShi 0 -".
class KJFakeContentBoard : public UIBoard, public IContentBoard, public SysMSGInterface {
public:
    KJFakeContentBoard(KJCallLog* log, const KJFakeBoardAnswers* answers);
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
    const _MAG_CATALOG_ITEM* GetHotCurSel() const override;
    int32_t GetHotCurSelIndex() const override;
    uint32_t GetCurSelNameIDNotBook() const override;
    const char* GetXMLUrl() override;
    const kjchar* GetNetTitle() override;
    void BackSetFocus() override;
    int OnSysMSGHandle(_zTMSG msg) override;

private:
    KJCallLog* m_log;
    const KJFakeBoardAnswers* m_answers;
    // Copies as the real board's own buffers would be.
    std::string m_url;
    std::u16string m_title;
};

// Its log lines: "store new 5899 240x320 kind 0", "store RemovePerSon", "store deleted".
class KJFakeStoreBoard : public UIBoard, public IStoreBoard, public SysMSGInterface {
public:
    KJFakeStoreBoard(KJCallLog* log, uint32_t id, _zTSIZE size, int32_t kind);
    ~KJFakeStoreBoard() override;

    UIBoard* Board() override { return this; }
    SysMSGInterface* Receiver() override { return this; }
    void RemovePerSon() override;
    void RePaintBot() override;
    void SetPerson(_zTMSG clock) override;
    void StopFlashMagBoard() override;
    int OnSysMSGHandle(_zTMSG msg) override;

private:
    KJCallLog* m_log;
};

// Its log lines: "channel new 1 /card/rss/groups/a.xml", "channel SetTimerNet 9:05".
class KJFakeChannelBoard : public UIBoard, public IChannelBoard {
public:
    KJFakeChannelBoard(KJCallLog* log, const KJFakeBoardAnswers* answers, const kjchar* path,
                       int16_t mode);
    ~KJFakeChannelBoard() override;

    UIBoard* Board() override { return this; }
    const char* GetRightUrl() override;
    void GetLeftAndRight(int32_t& sub, int32_t& item) override;
    const kjchar* GetXmlPath() override { return m_path.c_str(); }
    void SetTimerNet(_zTMSG clock) override;
    void StopFlashUINet() override;

private:
    KJCallLog* m_log;
    const KJFakeBoardAnswers* m_answers;
    std::u16string m_path;
    std::string m_url;
};

// Its log lines: "news new 1 0 /card/rss/x.xml", "news SetExitXmlPath /card/rss/groups/a.xml".
class KJFakeNewsItem : public UIBoard, public INewsItemBoard {
public:
    KJFakeNewsItem(KJCallLog* log, const kjchar* path, int16_t wait, int16_t backMode);
    ~KJFakeNewsItem() override;

    UIBoard* Board() override { return this; }
    void SetExitXmlPath(const kjchar* path) override;
    const kjchar* GetExitXmlPath() override;
    void SetTimerCon(_zTMSG clock) override;
    void StopFlashUIContent() override;

private:
    KJCallLog* m_log;
    std::u16string m_exitPath;
    bool m_hasExitPath = false;
};

class KJFakeSectionMaker : public ISectionBoardMaker {
public:
    explicit KJFakeSectionMaker(KJCallLog* log) : m_log(log) { ISectionBoardMaker::Install(this); }
    ~KJFakeSectionMaker() { ISectionBoardMaker::Install(nullptr); }

    IBookcaseBoard* NewBookcase(KJMain* main, int32_t startView) override;
    IContentBoard* NewContentBoard(KJMain* main) override;
    IStoreBoard* NewStoreBoard(KJMain* main, uint32_t id, _zTSIZE size, int32_t kind) override;
    IChannelBoard* NewChannelBoard(KJMain* main, const kjchar* path, int16_t mode) override;
    INewsItemBoard* NewNewsItem(KJMain* main, const kjchar* path, int16_t wait,
                                int16_t backMode) override;

    KJFakeBoardAnswers answers;

private:
    KJCallLog* m_log;
    int m_bookcases = 0;
};

// UTF-16 text as 8-bit for log lines and comparisons; null as "-".
std::string KJFakeText(const kjchar* text);
