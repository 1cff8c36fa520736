/*
 * Carries messages between the listener and two folders on a thread of its own. send turns a
 * message into file text and queues it; Run writes the queue to the outbox, reports each status
 * and then polls the inbox. m_mutex guards the queue, port, listener and stop flag, and is
 * released during file work and listener calls, so a listener may call send from inside a
 * callback.
 */
#include "platform/ZSMSSession.h"

#include "platform/DeviceRoot.h"
#include "platform/DeviceSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The longest pause between two looks at the inbox; a send or close ends the pause early.
constexpr auto kPollInterval = std::chrono::milliseconds(50);

std::string UtcStamp() {
    time_t now = time(nullptr);
    struct tm t{};
    gmtime_r(&now, &t);
    char text[32];
    strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &t);
    return text;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from where it stopped.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Written beside its final name and renamed, so the centre never sees half a message.
bool WriteAtomically(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // PollInbox skips names that start with a dot, so a temporary file is not taken for a message.
    std::string temp = folder + "/." + name + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // The bytes are flushed to disk before the rename gives them their final name.
    bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    // close stands first in the expression so that it runs even when writing failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok || rename(temp.c_str(), (folder + "/" + name).c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool ReadSmall(const fs::path& path, std::string& out) {
    std::error_code ec;
    // On an error file_size returns the largest possible number, so a file that vanished in
    // between is refused as well.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > ZSMSMsg::kMaxFileBytes || ec) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}
} // namespace

// m_thread is the last member declared, so the mutex, queue and flags are ready before Run starts
// using them.
ZSMSSession::ZSMSSession() : m_thread([this] { Run(); }) {}

ZSMSSession::~ZSMSSession() { close(); }

std::string ZSMSSession::OutboxFolder() {
    return DeviceRoot::Map(DeviceSettings::Get("sms.outbox", kDefaultOutbox));
}

std::string ZSMSSession::InboxFolder() {
    return DeviceRoot::Map(DeviceSettings::Get("sms.inbox", kDefaultInbox));
}

void ZSMSSession::close() {
    {
        // Setting the flag under the mutex keeps Run from missing the wake-up between testing it
        // and going to sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // The join happens without the mutex, which Run needs in order to finish. A second close finds
    // nothing to join.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void ZSMSSession::setListener(ZMFMListener* listener) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = listener;
}

int32_t ZSMSSession::registerPort(uint16_t port, int32_t mode) {
    // Port 0 is refused because Run reads it as no port registered.
    if (port == 0 || mode != 1 || DeviceSettings::Get("sms.register", "ok") == "fail") {
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_port = port;
    return 0;
}

int32_t ZSMSSession::send(const ZMFMMsg* msg, int32_t* result) {
    // A null message and one of another type both give null here, and the caller gets
    // STATUS_FAILED with id -1.
    const ZSMSMsg* sms = dynamic_cast<const ZSMSMsg*>(msg);
    int32_t code = ZMFM::STATUS_FAILED;
    int32_t id = -1;
    if (sms != nullptr && sms->entry(0) != nullptr && !sms->entry(0)->address().empty()) {
        // Sender and time go into a copy, so the caller's message stays as it was.
        ZSMSMsg copy(*sms);
        copy.setSender(DeviceSettings::Get("sms.number", kDefaultNumber));
        copy.setTimeStamp(UtcStamp());
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stop) {
            id = m_nextId++;
            // The file text is made now, so msg is not needed after send returns. The entry also
            // keeps the listener that will get its status.
            m_outgoing.push_back({id, copy.ToFile(), m_listener});
            code = 0;
        }
    }
    if (result != nullptr) {
        *result = code;
    }
    m_wake.notify_all();
    return id;
}

ZMFMListener* ZSMSSession::Listener() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_listener;
}

void ZSMSSession::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // What was sent before close still goes out.
        while (!m_outgoing.empty()) {
            Outgoing out = m_outgoing.front();
            m_outgoing.pop_front();
            lock.unlock();
            WriteOne(out);
            lock.lock();
        }
        // Tested only after the queue is empty, which is how close lets queued messages out first.
        if (m_stop) {
            return;
        }
        if (m_port != 0) {
            lock.unlock();
            PollInbox();
            lock.lock();
        }
        m_wake.wait_for(lock, kPollInterval, [this] { return m_stop || !m_outgoing.empty(); });
    }
}

void ZSMSSession::WriteOne(const Outgoing& out) {
    char name[64];
    // The zero-padded time and counter make names sort in sending order, as in
    // 1700000000000-1234-000001.sms. Only the session's thread touches m_written.
    snprintf(name, sizeof(name), "%013lld-%d-%06u.sms",
             static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count()),
             static_cast<int>(getpid()), ++m_written);
    bool ok = DeviceSettings::Get("sms.send", "ok") != "fail" &&
              WriteAtomically(OutboxFolder(), name, out.file);
    if (out.listener != nullptr) {
        out.listener->statusChanged(out.reqId, ok ? ZMFM::STATUS_SENT : ZMFM::STATUS_FAILED);
    }
}

void ZSMSSession::PollInbox() {
    std::error_code ec;
    std::vector<fs::path> files;
    // A missing folder sets ec and gives an empty list. Names are collected first, so files are
    // not removed while the folder is being read.
    for (fs::directory_iterator it(InboxFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.') {
            files.push_back(it->path());
        }
    }
    // Messages are handed over in the order of their file names.
    std::sort(files.begin(), files.end());
    uint16_t port = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        port = m_port;
    }
    for (const fs::path& path : files) {
        std::string bytes;
        std::unique_ptr<ZSMSMsg> msg(ReadSmall(path, bytes) ? ZSMSMsg::FromFile(bytes) : nullptr);
        if (msg == nullptr) {
            fprintf(stderr, "ZSMSSession: dropped %s, not an SMS\n", path.filename().c_str());
            fs::remove(path, ec);
            continue;
        }
        if (msg->dstPort() != port) {
            // A message for another port stays in the folder.
            continue;
        }
        // Removed before the listener is called, so the next poll does not deliver it again.
        // Without a listener the message is simply freed.
        fs::remove(path, ec);
        if (ZMFMListener* listener = Listener()) {
            listener->msgIncome(msg.release());
        }
    }
}
