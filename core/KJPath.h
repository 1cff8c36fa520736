// Builds a path from a storage root, child folders and a file name, and decides once per process
// whether a memory card is present. Objects belong to their maker (one thread); the program
// directory and the card state are process-wide, set during start-up on the GUI thread.
#pragma once

#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>

// Storage roots.
enum : uint8_t { LOC_PHONE = 1, LOC_CARD = 2, LOC_MODULE = 3, LOC_LOG = 4 };

class KJPath {
public:
    static constexpr size_t kFolderUnits = 200;
    static constexpr size_t kFullUnits = 280;
    static constexpr size_t kModuleBytes = 200;

    // Root as above (any other root starts a relative path), then child and file when given.
    explicit KJPath(uint8_t root, const kjchar* child = nullptr, const kjchar* file = nullptr);

    // Appends name and "/" to the folder path; null for a null or refused name.
    KJPath* AddChildPath(const kjchar* name);
    // Writes name behind the folder path, replacing an earlier one; the full path, or null for a
    // null or refused name.
    const kjchar* AddFileName(const kjchar* name);
    // The full path; empty once a name was refused or the path outgrew its buffer.
    const kjchar* GetFileName() const;
    const kjchar* GetFolderPath() const;
    // Empties both paths and sets the root again (roots 1 to 3; others leave both empty).
    void CleanAllPath(uint8_t root);

    // 1 when name can stand as one component of a path: not empty, no "/", "\", "..", nor
    // control characters. Every name from outside goes through it.
    static int IsSafeName(const kjchar* name);

    // The program directory (8-bit, at most 199 bytes): -1 for null or an overlong path, else 1.
    static int SetMudulePath(const char* path);
    static const char* GetMudulePath();
    // 1 when a memory card is present; the card is probed at the first call only.
    static int hasCard();
    // Forgets the program directory and the card probe's answer (KJProcessReset).
    static void ResetProcessState();

private:
    void SetRoot(uint8_t root);
    void SetRootText(const char* path8, bool separator);
    // Appends units to the folder path (and the full path); false when they do not fit.
    bool AppendFolder(const kjchar* units, size_t n);
    void Refuse();

    kjchar m_folder[kFolderUnits] = {};
    kjchar m_full[kFullUnits] = {};
    uint32_t m_length = 0;
    uint8_t m_root = 0;
    bool m_bad = false;
};

// Start-up marker for the settings screen: sets the process-wide card-path value (only its
// presence is ever tested). The card itself is found by KJPath::hasCard.
void FindCardPath();
