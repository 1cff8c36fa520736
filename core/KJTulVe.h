// The application singleton: owns the application queue with its dispatcher thread, the seven
// lists the screens and the network side share, the current system-message receiver, the global
// hint and busy animation, and the payment service it was given; decides where each dispatched
// message goes and starts the reader. Made by the first GetInst (the main window, or the first
// PostMSG); deleted only by the process reset. HandleMSG runs on the dispatcher, Start on the GUI
// thread.
#pragma once

#include "core/KJMsgHandler.h"
#include "core/KJTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>

class IPayService;
class KJCommList;
class KJQueue;
class SysMSGInterface;
class UIFlash;
class UIHint;

// The settings record's screen classes.
enum : uint8_t {
    SCRCLASS_176x208 = 1,
    SCRCLASS_176x220 = 2,
    SCRCLASS_208x320 = 3,
    SCRCLASS_240x320 = 4,
    SCRCLASS_320x240 = 5,
    SCRCLASS_352x416 = 6,
    SCRCLASS_360x480 = 7,
    SCRCLASS_480x640 = 8
};

class KJTulVe : public KJMsgHandler {
public:
    static constexpr uint32_t kClockTimerId = 32;
    static constexpr uint32_t kClockIntervalMs = 5000;

    static KJTulVe* GetInst();
    // The singleton when it is made, else null; never makes it.
    static KJTulVe* PeekInst();
    // Deletes the singleton (KJProcessReset; its dispatcher is stopped by then).
    static void Reset();

    KJQueue* GetKJQueue() const { return m_queue.get(); }

    // One dispatched message, with the screen lock held.
    void HandleMSG(const _zTMSG& msg) override;
    void CloseMainWindow() override;

    // The screen that gets every message no other route takes; null clears it.
    void SetSysMSGHandle(SysMSGInterface* receiver) { m_receiver.store(receiver); }
    SysMSGInterface* GetSysMSGHandle() const { return m_receiver.load(); }

    // Starts the reader once the data link has been dealt with: the clock, the settings record,
    // the card, the stored user and the first screen; a non-empty path (quotes around it
    // dropped) then opens the reader on it. GUI thread; takes the screen lock for the switch.
    void Start(const kjchar* path);

    // 1.
    int SetPayService(IPayService* service);
    void PayServiceOnTimer();

    UIHint* GetHint() const { return m_hint; }
    int GetHintExist() const { return m_hintExist; }
    void SetHintExist(int shown) { m_hintExist = shown; }
    _zTRECT GetHintRect() const { return m_hintRect; }
    void SetHintRect(_zTRECT r) { m_hintRect = r; }
    UIFlash* GetUIFlash() const { return m_flash; }
    int GetFlashExist() const { return m_flashExist; }
    void SetFlashExist(int shown) { m_flashExist = shown; }

    // w and h of a screen class; any other class leaves both unchanged.
    static void GetScreenSize(uint8_t screenClass, uint16_t& w, uint16_t& h);
    // The screen class of a screen area (every unknown width is class 4).
    static uint8_t ScreenClassOf(uint16_t w, uint16_t h);

    // The shared lists; each operation takes the list's own lock.
    KJCommList* GetMagCatalogList() const { return m_catalog.get(); }
    KJCommList* GetMagFeeList() const { return m_fees.get(); }
    KJCommList* GetMagClassList() const { return m_classes.get(); }
    KJCommList* GetLoadList() const { return m_loads.get(); }
    KJCommList* GetLocalMagList() const { return m_localFiles.get(); }
    KJCommList* GetUserList() const { return m_users.get(); }
    KJCommList* GetADList() const { return m_adverts.get(); }

private:
    KJTulVe();
    ~KJTulVe() override;
    KJTulVe(const KJTulVe&) = delete;
    KJTulVe& operator=(const KJTulVe&) = delete;

    // Returns whether the message was a payment message (handled or dropped).
    bool HandlePayMSG(const _zTMSG& msg);
    void CompleteTulveIni();
    void OpenFirstScreen();

    std::unique_ptr<KJCommList> m_catalog;
    std::unique_ptr<KJCommList> m_fees;
    std::unique_ptr<KJCommList> m_classes;
    std::unique_ptr<KJCommList> m_loads;
    std::unique_ptr<KJCommList> m_localFiles;
    std::unique_ptr<KJCommList> m_users;
    std::unique_ptr<KJCommList> m_adverts;
    std::atomic<SysMSGInterface*> m_receiver{nullptr};
    UIHint* m_hint = nullptr;
    int m_hintExist = 0;
    _zTRECT m_hintRect{};
    UIFlash* m_flash = nullptr;
    int m_flashExist = 0;
    std::atomic<IPayService*> m_payService{nullptr};
    // Last, so that the dispatcher starts once everything it may reach exists.
    std::unique_ptr<KJQueue> m_queue;
};
