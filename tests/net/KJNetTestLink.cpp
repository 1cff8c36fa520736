/*
 * Builds a reply packet by copying an XT_HEAD as it lies in memory and appending the fill bytes.
 */
#include "tests/net/KJNetTestLink.h"

#include <cstring>

std::string ReplyPacket(uint32_t bodyLen, char fill, uint8_t start) {
    XT_HEAD head{start, XT_VERSION, 0x8122, 7, 258, bodyLen};
    std::string bytes(XT_HEAD_SIZE, '\0');
    memcpy(&bytes[0], &head, XT_HEAD_SIZE);
    bytes.append(bodyLen, fill);
    return bytes;
}
