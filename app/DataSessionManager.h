// The packet-data link manager: starts the platform's network service, opens the link of a
// profile and turns the service's link indications into connected / openFailed. One instance,
// made by the main window and kept for the process; GUI thread only (indications are read from
// its event loop).
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class QSocketNotifier;

class DataSessionManager : public QObject {
    Q_OBJECT
public:
    explicit DataSessionManager(QObject* parent = nullptr, const char* name = nullptr);
    ~DataSessionManager() override;

    // The service handle (>= 0), -3 when already started, or the service's negative answer.
    int32_t init();
    // The platform's answer to opening the link of profileName; -1 before a successful init.
    int32_t openLinkNoDialog(const QString& profileName);
    int32_t closeLink(int32_t linkId);
    int32_t attach(int32_t number, const QString& name);
    int32_t hold(int32_t number, const QString& name);
    int32_t drop(int32_t number, const QString& name);
    int32_t bindSocket2Link(int32_t linkId, int32_t socket);
    // Interface name and address of an open link: 0, or the platform's nonzero failure.
    int32_t getDeviceInfo(int32_t linkId, QString& name, uint32_t& number);

signals:
    void connected(int linkId);
    void openFailed(int linkId, unsigned short code1, unsigned short code2);

public slots:
    // Reads what the service sent and reports each whole record; a partial one waits for the rest.
    void slotReadIndicator();
    void slotCancelBtnClicked();

private:
    void dispatch(const uint8_t* record);
    void stopWhenClosed();

    int32_t m_handle = -1;
    int32_t m_linkId = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::vector<uint8_t> m_pending; // bytes of a record not yet whole
};
