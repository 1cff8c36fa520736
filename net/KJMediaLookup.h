// Where an issue's media server is: the edition of the catalogue list's record that holds the
// issue, else the issue's download-list record. Stateless; installed into the server links by the
// start-up and called on the network worker.
#pragma once

#include <cstdint>

class KJCommList;

class KJMediaLookup {
public:
    // 1 with ip set when either list knows the issue and names an address, else 0.
    static int Find(uint32_t issueId, uint32_t* ip);
    static int FindIn(KJCommList* catalogue, KJCommList* loads, uint32_t issueId, uint32_t* ip);
};
