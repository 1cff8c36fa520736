// The release signature of an update package: an ECDSA/SHA-256 signature (DER) in the gzip
// header's extra field, subfield "KS", over every byte after that field, so the package stays a
// plain .tar.gz. openssl checks it against the program directory's public key. Single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct TulveSignedPart {
    size_t signatureAt = 0; // where the signature's bytes begin in the file
    size_t signatureSize = 0;
    size_t payloadAt = 0;   // the signed bytes run from here to the end of the file
};

// The most header bytes a signed package may have before its payload.
constexpr size_t kTulveSignedHeadLimit = 12 + 1024;

// Finds the signature in the first n bytes of a package; false when they do not begin with the
// signed header (deflate, only the extra-field flag set, one "KS" subfield inside the field).
bool TulveFindSignature(const uint8_t* head, size_t n, TulveSignedPart* part);

// "<work>/system/update-key.pem".
std::string TulveUpdateKeyPath(const std::string& work);

// Whether the package at path is signed by the key of the work directory.
bool TulvePackageIsSigned(const std::string& work, const std::string& path);
