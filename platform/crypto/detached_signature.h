// Checks a detached CMS signature of a file against one pinned certificate: the
// file counts as signed only when the signature covers its exact bytes and was
// made with the key of that very certificate, and only while that certificate
// is within its validity dates.
#pragma once

#include <filesystem>
#include <string>

// `signature` is DER or PEM; `certificate` is the pinned signer's PEM
// certificate. False, with the reason in `reason` when given, when any of the
// three cannot be read or the signature does not hold. `outsideDates`, when
// given, is set when the signature holds in all but the certificate's validity
// dates: only the computer's date refuses it.
bool VerifyDetachedSignature(const std::filesystem::path& content, const std::filesystem::path& signature,
                             const std::filesystem::path& certificate, std::string* reason = nullptr,
                             bool* outsideDates = nullptr);
