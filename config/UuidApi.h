// The entry points a new card identifier is made with. RPCRT4's UUID
// functions are not on every supported system (Windows 95 as it comes from
// its disc), so they are looked up when used, never imported; where
// UuidCreate is missing, OLE32's CoCreateGuid (on every one of them, Windows
// 95 included) makes the UUID, and where UuidToStringA is missing the text is
// formatted here in the same layout. The table can be replaced, so that
// tests see a system without some of them.
#pragma once

#include <windows.h>
#include <rpc.h>

#include "framework/CString.h"

struct UuidApi {
    RPC_STATUS(RPC_ENTRY* uuidCreate)(UUID* uuid);
    RPC_STATUS(RPC_ENTRY* uuidToString)(UUID* uuid, RPC_CSTR* text);
    RPC_STATUS(RPC_ENTRY* rpcStringFree)(RPC_CSTR* text);
    HRESULT(WINAPI* coCreateGuid)(GUID* guid);
};

// Null restores the system's entry points. Returns the previous replacement.
const UuidApi* ReplaceUuidApi(const UuidApi* api);

// Sets `text` to a new UUID's text (UuidToStringA's form). False when no
// UUID can be made, or UuidToStringA fails to format it.
bool NewUuidText(CString& text);
