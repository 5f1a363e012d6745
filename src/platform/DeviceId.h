#pragma once
// The desktop stand-in for the phone's device identifier: a random identifier made once
// from a secure source and kept in the data folder ("device_id"), so the same folder
// always answers the same identifier and a copied file makes two folders one device.
#include <string>

namespace tv::DeviceId {

// The data folder the game runs in (set at start-up; empty before).
void SetDataDir(const std::string& dir);
const std::string& DataDir();

// The identifier of this data folder, created on first use: 32 hex digits (an identifier
// of 16, kept from an older install, is answered as it is). Empty (logged) when the folder
// cannot be written.
std::string Get();

}  // namespace tv::DeviceId

namespace tv::SecureRandom {
// `length` letters and digits drawn from the operating system's secure source.
std::string Text(size_t length);
}  // namespace tv::SecureRandom
