// One address of a message: its kind and the number as plain characters. A value; any thread.
#pragma once

#include <cstdint>
#include <string>

class ZMFMEntry {
public:
    static constexpr uint8_t KIND_PHONE = 1;

    ZMFMEntry(uint8_t kind, std::string address) : m_kind(kind), m_address(std::move(address)) {}

    uint8_t kind() const { return m_kind; }
    const std::string& address() const { return m_address; }

private:
    uint8_t m_kind;
    std::string m_address;
};
