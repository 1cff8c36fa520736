/*
 * Carries link requests from the reader to the network service through one handle and turns what
 * the service writes back into Qt signals. init has to come first: it obtains the handle and sets
 * a notifier on it, and the notifier calls slotReadIndicator from the event loop. That slot
 * gathers bytes, cuts them into whole records and gives each to dispatch, which emits connected or
 * openFailed. The outgoing calls return only the service's immediate answer.
 */
#include "app/DataSessionManager.h"

#include "platform/NAPI.h"

#include <QSocketNotifier>

#include <QPointer>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {
constexpr int32_t kNetServiceMode = 2;
constexpr int32_t kAlreadyStarted = -3;
constexpr int32_t kBadLink = -2;
constexpr unsigned short kCancelledCode = 13;
constexpr uint32_t kDeviceNameBytes = 16;

// Low byte first, whatever the host's byte order: the bytes 0x34 0x12 give 0x1234.
uint16_t GetU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
} // namespace

DataSessionManager::DataSessionManager(QObject* parent, const char* name) : QObject(parent) {
    setObjectName(QString::fromUtf8(name == nullptr ? "" : name));
}

DataSessionManager::~DataSessionManager() {
    // The notifier goes before the service closes the descriptor it watches.
    delete m_notifier;
    if (m_handle >= 0) {
        NAPI_Fini(m_handle);
    }
}

int32_t DataSessionManager::init() {
    if (m_handle >= 0) {
        return kAlreadyStarted;
    }
    // A refusal leaves a negative value here, which every check reads as not started, so init may
    // be tried again.
    m_handle = NAPI_Init(kNetServiceMode);
    if (m_handle >= 0) {
        m_notifier = new QSocketNotifier(m_handle, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this,
                &DataSessionManager::slotReadIndicator);
    }
    return m_handle;
}

int32_t DataSessionManager::openLinkNoDialog(const QString& profileName) {
    if (m_handle < 0) {
        return -1;
    }
    // The UTF-8 copy lives only to the end of this statement, so the pointer is valid just for the
    // call.
    return NAPI_OpenLink(m_handle, profileName.toUtf8().constData());
}

int32_t DataSessionManager::closeLink(int32_t linkId) {
    if (linkId < 1) {
        return kBadLink;
    }
    if (m_linkId == linkId) {
        m_linkId = -1;
    }
    return NAPI_CloseLink(m_handle, linkId);
}

int32_t DataSessionManager::attach(int32_t number, const QString& name) {
    return NAPI_Attach(m_handle, static_cast<uint8_t>(number), name.toUtf8().constData());
}

int32_t DataSessionManager::hold(int32_t number, const QString& name) {
    return NAPI_Hold(m_handle, static_cast<uint8_t>(number), name.toUtf8().constData());
}

int32_t DataSessionManager::drop(int32_t number, const QString& name) {
    return NAPI_Drop(m_handle, static_cast<uint8_t>(number), name.toUtf8().constData());
}

int32_t DataSessionManager::bindSocket2Link(int32_t linkId, int32_t socket) {
    if (linkId < 0) {
        return kBadLink;
    }
    return NAPI_BindSocket2Link(m_handle, linkId, socket);
}

int32_t DataSessionManager::getDeviceInfo(int32_t linkId, QString& name, uint32_t& number) {
    char text[kDeviceNameBytes] = {};
    int32_t r = NAPI_GetDeviceInfo(m_handle, linkId, NAPI_DEVINFO_NAME, text, sizeof(text));
    if (r != 0) {
        return r;
    }
    // A name may fill all 16 bytes without a terminator, so the length is bounded. The name is
    // already stored if the address query below then fails.
    name = QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, sizeof(text))));
    return NAPI_GetDeviceInfo(m_handle, linkId, NAPI_DEVINFO_ADDRESS, &number, sizeof(number));
}

void DataSessionManager::slotReadIndicator() {
    if (m_handle < 0) {
        return;
    }
    int available = 0;
    // Nothing to read can mean a closed peer or merely an early wake-up; stopWhenClosed tells them
    // apart.
    if (ioctl(m_handle, FIONREAD, &available) != 0 || available <= 0) {
        stopWhenClosed();
        return;
    }
    size_t had = m_pending.size();
    m_pending.resize(had + static_cast<size_t>(available));
    ssize_t n = read(m_handle, m_pending.data() + had, static_cast<size_t>(available));
    // Cuts the buffer back to what really arrived; a failed read (-1) leaves only the earlier
    // bytes.
    m_pending.resize(had + (n > 0 ? static_cast<size_t>(n) : 0));
    // Rounds down to whole records. If a record were 8 bytes, 3 pending and 15 new bytes would
    // make 18: 16 are dispatched and 2 wait.
    size_t whole = m_pending.size() / NAPI_IND_SIZE * NAPI_IND_SIZE;
    // Dispatch works on a local copy because a receiver may delete this object, or run an event
    // loop that enters this slot again and changes m_pending.
    std::vector<uint8_t> records(m_pending.begin(), m_pending.begin() + whole);
    m_pending.erase(m_pending.begin(), m_pending.begin() + whole);
    // A receiver may delete the manager; the records left are then nobody's.
    QPointer<DataSessionManager> self(this);
    for (size_t at = 0; at < whole && self != nullptr; at += NAPI_IND_SIZE) {
        dispatch(records.data() + at);
    }
}

void DataSessionManager::stopWhenClosed() {
    char c = 0;
    // Peeking leaves in place a byte that came in meanwhile, and not waiting keeps the GUI thread
    // from blocking. Only 0 means the peer has closed; -1 leaves the notifier on.
    if (recv(m_handle, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0 && m_notifier != nullptr) {
        // The service closed its end: a readable descriptor with nothing to read forever.
        m_notifier->setEnabled(false);
    }
}

// Record types other than these two are dropped without a signal.
void DataSessionManager::dispatch(const uint8_t* record) {
    uint16_t type = GetU16(record + NAPI_IND_TYPE_AT);
    int linkId = record[NAPI_IND_LINK_AT];
    if (type == NAPI_IND_LINK_CONNECTED) {
        emit connected(linkId);
    } else if (type == NAPI_IND_LINK_FAILED) {
        emit openFailed(linkId, GetU16(record + NAPI_IND_CODE1_AT),
                        GetU16(record + NAPI_IND_CODE2_AT));
    }
}

void DataSessionManager::slotCancelBtnClicked() {
    // Kept because the field is reset before the signal goes out, and receivers still need the id.
    int32_t old = m_linkId;
    NAPI_CloseLink(m_handle, m_linkId);
    m_linkId = -1;
    emit openFailed(old, kCancelledCode, 0);
}
