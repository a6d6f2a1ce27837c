// How a program that starts the updater hands over the credentials of the
// update address.
#pragma once

// The environment variable through which a program that starts the updater
// hands over the user name and password of the update address ("user:password"
// as they stand in a URL), so that they never appear on a command line.
inline constexpr const char* kUpdateCredentialsVariable = "DASKENO_UPDATE_CREDENTIALS";
