// The news item screen: one news page or system message page, its text laid out page by page and
// its pictures, fetched one at a time, placed after the text with their captions; arrows turn the
// pages and the back button returns. Made and deleted by the main screen, which adds it to the
// root board; the screen owns its controls, the page and picture records and the parsed page.
// Dispatcher thread, screen lock held.
#pragma once

#include "core/KJTypes.h"
#include "core/SysMSGInterface.h"
#include "screens/main/INewsItemBoard.h"
#include "screens/content/KJFeedBusy.h"
#include "screens/content/KJNewsPages.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BottomTimer;
class KJImage;
class KJMain;
class KJxml;
class UIButton;
class UIStatic;
class UIStatus;

class NetContent : public UIBoard, public UIUserMsgHandle, public SysMSGInterface,
                   public ShowInterface, public INewsItemBoard {
public:
    static constexpr uint32_t kBoardId = 5200;
    static constexpr uint32_t kReturnId = 5963;
    static constexpr uint32_t kPrevArrowId = 5964;
    static constexpr uint32_t kNextArrowId = 5965;
    static constexpr uint32_t BMSG_NEWS_ARROWS_REPAINT = 0x2157;
    // The text area and the rectangle the text is laid out in: lines may run 4 pixels past its
    // edge, which then still ends left of the arrows.
    static constexpr _zTRECT kTextArea{10, 10, 220, 275};
    static constexpr _zTRECT kTextRect{10, 10, 206, 275};
    // Pictures are cut at the text rectangle's right edge so that they never cover the arrows.
    static constexpr int32_t kPictureWidth = 210;
    static constexpr size_t kMaxCaption = 29;
    // A picture link of this many characters or more is not used.
    static constexpr size_t kMaxPictureLink = 128;

    // wait 1: the page was requested and is not there yet. backMode 0: back to the channel
    // board, 1: back to the bookcase.
    NetContent(KJMain* main, const kjchar* path, int16_t wait, int16_t backMode);
    ~NetContent() override;

    UIBoard* Board() override { return this; }
    void SetExitXmlPath(const kjchar* path) override;
    const kjchar* GetExitXmlPath() override { return m_exitSet ? m_exitPath.c_str() : nullptr; }
    void SetTimerCon(_zTMSG clock) override;
    void StopFlashUIContent() override;

    int MSGHandle(_zTMSG msg) override;
    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

    // For the tests and the main screen.
    int16_t GetBackMode() const { return m_backMode; }
    int16_t IsWaiting() const { return m_waiting; }
    bool IsFlashRunning() const { return m_busy->Running(); }
    const KJNewsPages& Pages() const { return m_pages; }
    // The pictures drawn on the current page at its last layout.
    const std::vector<KJNewsPages::Placed>& Placed() const { return m_placed; }
    // The caption's left edge for a caption (the text area's left edge at least).
    static int32_t CaptionX(const std::u16string& caption);
    UIButton* PrevArrow() const { return m_prevArrow; }
    UIButton* NextArrow() const { return m_nextArrow; }
    int16_t FontSize() const { return m_fontSize; }
    int16_t LineHeight() const { return m_lineHeight; }

private:
    struct Picture {
        std::string link; // empty: not usable
        std::u16string path;
        std::u16string caption;
        std::unique_ptr<KJImage> image;
    };

    void AddXML();
    void TakePictures();
    void FetchPictures();
    void LoadPicture(size_t i);
    void OnPictureAnswer(uintptr_t index);
    void OnPageAnswer();
    void StartFlashUIContent(const kjchar* text);
    void Close();
    void Turn(bool forward);
    void UpdateArrows();
    void SetFrontButton(int show);
    void SetBackButton(int show);
    void ShowArrow(UIButton* arrow, int show);
    void RepaintPage();
    void LayOut(KJScreenImage* img, bool announce);
    void DrawPlaced(KJScreenImage* img);
    void Paint(KJScreenImage* img, const _zTRECT& clip);
    void PostArrowUpdate();

    KJMain* m_main;
    int16_t m_waiting;
    int16_t m_backMode;
    int16_t m_fontSize = 12;
    int16_t m_lineHeight = 17;
    int16_t m_fullLines = 16;
    std::u16string m_itemPath;
    std::u16string m_exitPath;
    bool m_exitSet = false;
    std::unique_ptr<KJxml> m_itemDoc;
    bool m_parsed = false;
    std::u16string m_content;
    KJNewsPages m_pages;
    std::vector<KJNewsPages::Placed> m_placed;
    std::vector<Picture> m_pictures;
    size_t m_fetchPic = 0;
    bool m_fetchWaiting = false;
    bool m_fetchStopped = false;
    bool m_pageDirty = true;
    bool m_arrowsDirty = false;
    bool m_arrowsPending = false;
    UIStatic* m_backStatic = nullptr;
    BottomTimer* m_clock = nullptr;
    UIButton* m_prevArrow = nullptr;
    UIButton* m_nextArrow = nullptr;
    UIButton* m_returnButton = nullptr;
    UIStatus* m_backLabel = nullptr;
    // Made with the clock.
    std::unique_ptr<KJFeedBusy> m_busy;
};
