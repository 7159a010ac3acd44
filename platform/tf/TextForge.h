#pragma once

// The message-text library: reads compiled message files (one document of one language) and
// the message project file (custom tag names). Plain C entry points; every buffer handed in
// must stay alive while the object made from it lives, because objects point into it.
//
// All memory the library needs comes from the functions given to TFL_SetMemFuncs; until they
// are given, the Init calls refuse every buffer.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* (*TFLMallocPtr)(int32_t size);
typedef void (*TFLFreePtr)(void* ptr);

void TFL_SetMemFuncs(TFLMallocPtr pMalloc, TFLFreePtr pFree);

// Checks the whole buffer (sizes, offsets, terminators, label order, every message stream)
// and returns NULL unless all of it is sound. nResourceSize is the buffer's length in bytes
// and must equal the size the file records.
void* TFL_InitMessage(const void* pResource, uint32_t nResourceSize);
void TFL_CloseMessage(void* pFile);

void* TFL_InitProject(const void* pResource, uint32_t nResourceSize);
void TFL_CloseProject(void* pFile);

int32_t TFL_GetTextNum(const void* pFile);
// Writes the label of a message as zero-terminated UTF-8 into labelName (nLabelBufferSize
// bytes) and returns its length; 0 when the index is out of range or the buffer is too small.
int32_t TFL_GetLabelByTextIndex(const void* pFile, int32_t nTextIndex, char* labelName, int32_t nLabelBufferSize);
// Exact match on the label's bytes; -1 when no message has it.
int32_t TFL_GetTextIndexByLabel(const void* pFile, const char* labelName);
// The message stream: 16-bit little-endian units ending with 0x0000, tags introduced by
// 0x000E (group, tag, parameter size n, n parameter bytes) and 0x000F as a tag end.
// Not aligned: a tag with an odd parameter size shifts the units after it.
const void* TFL_GetText(const void* pFile, int32_t nTextIndex);

// The tag's name as zero-terminated UTF-8, or NULL when the project has no such tag.
const char* TFL_GetTagName(const void* pFile, uint16_t nGroupId, uint16_t nTagId);

#ifdef __cplusplus
}
#endif
