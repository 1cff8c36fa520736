// The magazine files the network side writes while an issue downloads: their names and places,
// the cover-only file, the header, index and page writers, the judgment of a stored file, the
// cover picture and the table of open files (which owns its KJFile objects).
// The protocol object is one (a base of KJCommProtocol). The writers and the open-file table run
// on the network worker; the names, the judgment and the cover also on the posting and
// dispatcher threads, so they keep everything they work on in storage of their own.
#pragma once

#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>

class KJFile;

// Results of AnalyseMagFile.
enum : uint8_t {
    MAGFILE_NONE = 0,       // no usable file
    MAGFILE_NO_CATALOG = 1, // partial, a catalogue page missing
    MAGFILE_COVER_ONLY = 2,
    MAGFILE_PARTIAL = 3,    // partial, every catalogue page present
    MAGFILE_COMPLETE = 4
};

class KJMagFiles {
public:
    // A file name: title (at most 33 units), issue text (32), "L", ".tpub" and the terminator.
    static constexpr size_t kNameUnits = 80;
    // Header and room for 500 index entries; the cover record follows.
    static constexpr uint32_t kBlockBytes = 4556;
    static constexpr uint32_t kHeadBytes = 56;
    static constexpr uint32_t kEntryBytes = 9;
    static constexpr uint16_t kMaxEntries = 500;
    static constexpr uint32_t kSlots = 10;
    static constexpr uint32_t kNotLoaded = 0xFFFFFFFF;

    KJMagFiles();
    ~KJMagFiles();
    KJMagFiles(const KJMagFiles&) = delete;
    KJMagFiles& operator=(const KJMagFiles&) = delete;

    // The file name into out (kNameUnits): from the download list (lists 1), the
    // catalogue list (0) or both in that order (2). 1, or 0 with out "untitle.tpub" when neither
    // knows the issue (or id is 0).
    int GetMagName(uint32_t id, uint8_t lists, kjchar* out) const;
    // The path in the found-files list into out (KJFile::kPathUnits): 1, or 0 with out
    // empty.
    int GetMagFullName(uint32_t id, kjchar* out) const;

    // Opens (or creates) the file for writing and enters it in the table: 1 / 0. With
    // every slot taken it fails.
    uint32_t CreateMagFile(uint32_t id);
    // "KJAG", the issue id and three empty string offsets at the start of the open file.
    uint32_t AddMagHead(uint32_t id);
    // The cover-only file from the first page record; it appears whole or not at all.
    // 0 when a non-empty file is there already.
    uint32_t CreateCoverMag(uint32_t id, const uint8_t* record, uint32_t length);
    // The server's header and index (the bytes from offset 20) over the open file: every entry
    // not downloaded but the cover's. Refused (0, nothing written) unless the block holds the
    // 1-500 entries it announces.
    uint32_t WriteMagIndexBlock(uint32_t id, const uint8_t* block, uint32_t length);
    // Appends page n's record (1 <= n <= the file's page count) and then points its entry at it.
    uint32_t AppendMagPage(uint32_t id, uint16_t n, const uint8_t* record, uint32_t length);
    // Page n present without data: an empty record of the entry's id and kind, pointed at.
    uint32_t WriteMagIndex(uint32_t id, uint16_t n);
    // The issue-information strings (three counted texts) appended, then the header's offsets.
    uint32_t AppendMagStrings(uint32_t id, const uint8_t* data, uint32_t length);

    // Judges the stored file and brings the page list in line with its index; MAGFILE_*. With
    // deleteFlag 1 a useless file (not one of the found files) is deleted.
    uint8_t AnalyseMagFile(uint32_t id, uint8_t deleteFlag);
    // Page numbers (from 1) of the first and last catalogue page of the open file; first.
    uint8_t GetCatalogPageIndex(uint32_t id, uint8_t& first, uint8_t& last);
    // The cover picture into a new buffer the caller frees with delete[]: 1, or 0 with data null.
    uint32_t GetCoverFromMag(uint32_t id, uint8_t*& data, uint32_t& length) const;

    // Enters file (taking it) into the first free slot and makes it current; 0 (file deleted)
    // when every slot is taken.
    int SetMagFileHandle(uint32_t id, KJFile* file);
    // The open file, made current; null when not in the table.
    KJFile* GetCurMagFile(uint32_t id);
    // The media session's id while the issue is in the table; 0 otherwise.
    uint32_t GetMagSessionID(uint32_t id) const;
    // Where the session answer stores the media server's session id.
    void SetCurSessionID(uint32_t session) { m_current.session = session; }
    void CloseMagFileHandle(uint32_t id);
    void CloseMagFile(uint32_t id) { CloseMagFileHandle(id); }
    void ClearMagFileHandle();

private:
    struct Slot {
        uint32_t id;
        uint32_t session;
        KJFile* file;
    };

    // The open, non-empty file of the issue; null otherwise.
    KJFile* WritableFile(uint32_t id);
    // The path in the folder of root into out (folders made with create).
    bool PathIn(uint32_t id, uint8_t root, kjchar* out, char create) const;

    Slot m_slots[kSlots] = {};
    Slot m_current = {};
};
