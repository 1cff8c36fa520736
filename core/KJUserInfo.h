// The signed-in user: the base record stored enciphered in "login.dat", the account state last
// reported by the service, the private settings "privateini.dat", and the folder map whose user
// folders are named by the user id. A process-long singleton made by the first GetInst, deleted
// only by the process reset; used by the GUI, dispatcher and network threads (only the folder map
// is locked).
#pragma once

#include "core/KJCriSection.h"
#include "core/KJFile.h"
#include "core/KJPath.h"
#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Folders of the folder map.
enum : uint8_t {
    FOLDER_LOGIN = 0,       // login
    FOLDER_ICON = 1,        // icon: text tables, skin sheets, server address files
    FOLDER_INSTALL = 2,     // install: update archive
    FOLDER_ROOT = 3,        // the root itself (as are 14 to 255)
    FOLDER_LIST = 4,        // save/list
    FOLDER_PIC = 5,         // save/pic
    FOLDER_MAG = 6,         // save/mag
    FOLDER_USER_MAGINI = 7, // <user>/magini
    FOLDER_USER_SYSTEM = 8, // <user>/system
    FOLDER_USER_COLL = 9,   // <user>/coll
    FOLDER_SYSTEM = 10,     // system
    FOLDER_TEMP = 11,       // temp
    FOLDER_RSS = 12,        // rss
    FOLDER_NAMED = 13       // the name itself, as a folder under the root
};

// The user record, as "login.dat" holds it (168 bytes, little-endian). In memory the password is
// the plain zero-terminated text; in the file, the enciphered bytes.
struct _zBaseUserInof {
    uint32_t userId;
    kjchar nick[64];
    char password[32];
    int32_t cipherLength;
};
static_assert(sizeof(_zBaseUserInof) == 168, "the user record is 168 bytes");

enum : uint8_t { READMODE_PAGE = 0, READMODE_CONTINUOUS = 1 };

// The private settings of one user ("privateini.dat", 32 bytes, little-endian).
struct _zTPRIVATEINI {
    uint8_t readMode;    // READMODE_*
    uint8_t fontStep;    // text size step; 0 is the smallest
    uint8_t downloading; // 1 while the background download may run
    char mobile[16];     // mobile number given at the last account change, zero-terminated
    uint8_t reserved19;
    uint32_t continueMagId; // issue to continue reading (0 none)
    uint16_t continuePage;
    uint8_t reserved26[2];
    uint32_t autoLogin; // non-zero: start-up logs in without the login form
};
static_assert(sizeof(_zTPRIVATEINI) == 32, "the private settings are 32 bytes");

// The account state the balance and purchase answers fill (68 bytes); the screens interpret it.
struct _GET_BALANCE_ACK {
    uint8_t result;
    uint32_t valueA;
    uint32_t valueB;
    _KJTIME date;
    uint32_t valueC; // 0xFFFFFFFF while the account values are not available
    uint8_t smsSubscribed;
    uint32_t word28;
    _KJTIME date32;
    _KJTIME date39;
    uint8_t cancellable;
    uint32_t topUpAmount;
    uint32_t subscriptionKind; // 1 by SMS, 5 by account
    uint32_t word56;
    uint8_t byte60;
    uint32_t word64;
};
static_assert(sizeof(_GET_BALANCE_ACK) == 68 && offsetof(_GET_BALANCE_ACK, date) == 12 &&
                  offsetof(_GET_BALANCE_ACK, valueC) == 20 &&
                  offsetof(_GET_BALANCE_ACK, cancellable) == 46 &&
                  offsetof(_GET_BALANCE_ACK, subscriptionKind) == 52 &&
                  offsetof(_GET_BALANCE_ACK, word64) == 64,
              "account record layout");

class KJUserInfo {
public:
    static constexpr size_t kUserIdUnits = 11;
    static constexpr size_t kNameUnits = 256;
    static constexpr size_t kNickUnits = 64;
    static constexpr uint32_t kRecordBytes = 168;
    // The longest plain password whose enciphered form fits the record's 32 bytes.
    static constexpr size_t kMaxPassword = 22;

    static KJUserInfo* GetInst();
    // Deletes the singleton (KJProcessReset).
    static void Reset();

    // Loads the stored "login.dat" (phone, card, then program directory) into record and this
    // object; 1 when a sound record was found, 0 when none was (or it was not 168 bytes).
    int Initialize(_zBaseUserInof* record);
    // Stores the base record in the phone's "login.dat" (0600); 1 when it was written whole.
    int WriteBaseUserInfo();
    // The record held in a "login.dat" image: 1 and record filled (plain password) when bytes is
    // exactly a record, else 0. A cipher text that does not decipher gives an empty password.
    static int ParseUserRecord(const uint8_t* bytes, uint32_t size, _zBaseUserInof& record);

    void SetUserID(uint32_t id);
    void SetUserNick(const kjchar* nick);
    // 1 when stored; 0 for null or a password longer than kMaxPassword (nothing changes).
    int SetPassWord(const char* password);
    // Takes id, nickname and password; 0 (nothing taken) when the password cannot be stored.
    int SetBasicUserInfo(_zBaseUserInof record);
    uint32_t GetUserID() const { return m_base.userId; }
    const kjchar* GetUserNick() const { return m_base.nick; }
    const char* GetPassWord() const { return m_base.password; }
    int GetBasicUserInfo(_zBaseUserInof& record) const;
    // The user id in decimal; empty while no user is known.
    const kjchar* GetUserIDText() const { return m_userIdText; }

    void SetUserAccount(const _GET_BALANCE_ACK& account) { m_account = account; }
    // After a purchase: values A and B, the first date and value C.
    void SetUserAccount(uint32_t a, uint32_t b, _KJTIME t, uint32_t c);
    _GET_BALANCE_ACK GetUserAccount() const { return m_account; }

    // The current user's private settings, loaded at the first call and again whenever the user
    // id changes; callers change fields in place.
    _zTPRIVATEINI* GetPrivateIni();
    // Stores them in the user's system folder on the phone; 1 when written whole.
    int WritePrivateIni();

    // Writes into out (KJPath::kFullUnits units) the path of name in folder of root, making the
    // folders on the way when create is 1. out becomes empty when the name is refused
    // (KJPath::IsSafeName), the path does not fit, or a user folder is asked for while no user
    // id is known. Nothing happens for a null name or out.
    void GetFullPathFileName(uint8_t root, uint8_t folder, const kjchar* name, kjchar* out,
                             char create);

private:
    KJUserInfo();
    ~KJUserInfo() = default;
    KJUserInfo(const KJUserInfo&) = delete;
    KJUserInfo& operator=(const KJUserInfo&) = delete;

    bool AddFolders(uint8_t folder, char create);
    // Sets the id text; reloads the private settings when it names another user.
    void TakeUserID(uint32_t id);
    void LoadPrivateIni();

    kjchar m_userIdText[kUserIdUnits] = {};
    _zBaseUserInof m_base{};
    _GET_BALANCE_ACK m_account{};
    std::unique_ptr<_zTPRIVATEINI> m_private;
    KJCriSection m_lock;
    KJPath m_path;
};
