/*
 * Makes the text of a new UUID from a table of entry points. The table is either the one installed
 * by ReplaceUuidApi or one filled from RPCRT4 and OLE32 for the current call, with both libraries
 * freed again afterwards. MakeText uses UuidCreate first and falls back to CoCreateGuid. It
 * formats with UuidToStringA only when RpcStringFreeA is also available, and with FormatUuidText
 * otherwise.
 */
#include "config/UuidApi.h"

#include "config/KeyText.h"

namespace {

const UuidApi* g_replacement = nullptr;

template <typename Proc> void LookUp(HMODULE module, const char* name, Proc& out) {
    out = module ? reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
                 : nullptr;
}

bool MakeText(const UuidApi& api, CString& text) {
    UUID uuid = {};
    // UuidCreate's status is not checked; CoCreateGuid's failure ends the attempt.
    if (api.uuidCreate)
        api.uuidCreate(&uuid); // a local-only UUID serves as well
    else if (!api.coCreateGuid || FAILED(api.coCreateGuid(&uuid)))
        return false;

    // Both entry points are required, because the string UuidToStringA allocates has to be freed
    // by RpcStringFreeA.
    if (api.uuidToString && api.rpcStringFree) {
        RPC_CSTR formatted = nullptr;
        bool ok = api.uuidToString(&uuid, &formatted) == RPC_S_OK && formatted;
        if (ok)
            text = reinterpret_cast<const char*>(formatted);
        if (formatted)
            api.rpcStringFree(&formatted);
        return ok;
    }
    text = FormatUuidText(uuid.Data1, uuid.Data2, uuid.Data3, uuid.Data4);
    return true;
}

} // namespace

// Only the pointer is kept, so the caller must keep the table alive until it is replaced.
const UuidApi* ReplaceUuidApi(const UuidApi* api) {
    const UuidApi* previous = g_replacement;
    g_replacement = api;
    return previous;
}

bool NewUuidText(CString& text) {
    if (g_replacement)
        return MakeText(*g_replacement, text);
    UuidApi found = {};
    HMODULE rpc = ::LoadLibraryA("RPCRT4.DLL");
    LookUp(rpc, "UuidCreate", found.uuidCreate);
    LookUp(rpc, "UuidToStringA", found.uuidToString);
    LookUp(rpc, "RpcStringFreeA", found.rpcStringFree);
    HMODULE ole = nullptr;
    // OLE32 is loaded only when RPCRT4 offers no UuidCreate.
    if (!found.uuidCreate) {
        ole = ::LoadLibraryA("OLE32.DLL");
        LookUp(ole, "CoCreateGuid", found.coCreateGuid);
    }
    bool made = MakeText(found, text);
    if (ole)
        ::FreeLibrary(ole);
    if (rpc)
        ::FreeLibrary(rpc);
    return made;
}
