#pragma once
// The lobby's event argument: client UI state, never on the wire (the protocol's records are
// in core/wire/Records.h).
#include <string>

#include "platform/Fields.h"

namespace tv {

struct LobbyMessage {
    std::string title;
    std::string data;

    void Reflect(FieldVisitor& v);
};

}  // namespace tv
