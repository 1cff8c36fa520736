// The local magazine list file "LOCAL_MAG_INFO.dat" on the card: a dump of the found-files list.
// Holds no data; a singleton made on first use that lives as long as the process. Dispatcher
// thread.
#pragma once

#include <cstdint>

class KJLocalMagMan {
public:
    // 16 bytes per found file: issue id, second word and two zero words where the list keeps
    // its text pointers, which mean nothing in a file.
    static constexpr uint32_t kEntryBytes = 16;

    static KJLocalMagMan* GetInst();

    // Rewrites the file from the found-files list; nothing when it does not open.
    void SetData2File();
    void GetData4File() {}

private:
    KJLocalMagMan() = default;
};
