#pragma once

#include <string>
#include <utility>

#include "sandbox/Fault.h"
#include "sandbox/JsonBody.h"
#include "sandbox/Records.h"
#include "sandbox/Result.h"

namespace Sandbox {

// Reading the members of the API's request bodies. Each reader gives the value, or the
// message of the answer that refuses it.
namespace RequestReaders {

inline constexpr const char* MALFORMED = "Malformed request";
inline constexpr std::size_t MAX_USER_NAME = 64;

// The body as a JSON object; fails with MALFORMED.
Result<Json> ObjectBody(const std::string& body);

// A text member, or "" when it is absent or not a text.
std::string TextMember(const Json& object, const char* name);

// The optional `user` of a sign-in: "" when absent or null.
Result<std::string> ReadUser(const Json& body);

// The order of a payment request, the first problem found as the message.
Result<PaymentRecord> ReadOrder(const Json& body);

// A control API fault: the endpoint and the fault; members left out keep their defaults.
Result<std::pair<std::string, Fault>> ReadFault(const Json& body);

bool IsCurrencyCode(const std::string& code);

}  // namespace RequestReaders

}  // namespace Sandbox
