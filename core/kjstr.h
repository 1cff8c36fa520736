// Free functions on the system's text form (zero-terminated 16-bit units) and on byte strings.
// All accept null arguments; none allocates. Reentrant; TEXT uses the calling thread's buffer.
#pragma once

#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>

size_t kjstrlen(const kjchar* s);
kjchar* kjstrcpy(kjchar* dst, const kjchar* src);
char* kjstrcpy(char* dst, const char* src, size_t size);
// At most size - 1 units of src, always terminated (size 0 writes nothing).
kjchar* kjstrcpy(kjchar* dst, const kjchar* src, size_t size);
kjchar* kjstrcat(kjchar* dst, const kjchar* src);
kjchar* kjstrcatlen(kjchar* dst, const kjchar* src, size_t n);
int kjstrcmp(const kjchar* a, const kjchar* b);
int kjstricmp(const kjchar* a, const kjchar* b);
const kjchar* kjwcsstr(const kjchar* text, const kjchar* needle);
kjchar* kjwcsstr(kjchar* text, const kjchar* needle);

kjchar* char2Wchar(const char* src, kjchar* dst);
int32_t Wchar2Byte(const kjchar* src, char* dst, size_t size);

char* kjitoa(uint32_t value, char* dst, uint8_t base);
uint32_t kjatoi(const char* s, uint32_t base);
kjchar* KJI2W(uint32_t value, kjchar* dst, uint8_t base);
uint32_t KJW2I(const kjchar* s, uint32_t base);

// The ASCII literal as text in this thread's scratch buffer; valid until this thread's next call.
kjchar* TEXT(const char* literal);

char ToASCII(uint8_t nibble);
uint8_t ToNum(char high, char low);
void EncodeCMWAP(const uint8_t* src, char* dst, size_t n);
void DecodeCMWAP(const char* src, uint8_t* dst, size_t digits);
