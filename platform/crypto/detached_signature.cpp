#include "platform/crypto/detached_signature.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>

#include <memory>

namespace {

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct CmsFree {
    void operator()(CMS_ContentInfo* c) const { CMS_ContentInfo_free(c); }
};
struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct X509StackFree {
    void operator()(STACK_OF(X509) * s) const { sk_X509_free(s); }
};
struct StoreFree {
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};

bool Fail(std::string* reason, const std::string& text)
{
    if (reason) {
        *reason = text;
        unsigned long code = ERR_get_error();
        if (code) {
            char buffer[256];
            ERR_error_string_n(code, buffer, sizeof buffer);
            *reason += ": ";
            *reason += buffer;
        }
    }
    ERR_clear_error();
    return false;
}

std::unique_ptr<CMS_ContentInfo, CmsFree> ReadSignature(const std::filesystem::path& file)
{
    std::unique_ptr<BIO, BioFree> in(BIO_new_file(file.c_str(), "rb"));
    if (!in)
        return nullptr;
    std::unique_ptr<CMS_ContentInfo, CmsFree> cms(d2i_CMS_bio(in.get(), nullptr));
    if (cms)
        return cms;
    ERR_clear_error();
    if (BIO_reset(in.get()) != 0)
        return nullptr;
    return std::unique_ptr<CMS_ContentInfo, CmsFree>(PEM_read_bio_CMS(in.get(), nullptr, nullptr, nullptr));
}

} // namespace

bool VerifyDetachedSignature(const std::filesystem::path& content, const std::filesystem::path& signature,
                             const std::filesystem::path& certificate, std::string* reason, bool* outsideDates)
{
    if (outsideDates)
        *outsideDates = false;
    // Errors other libcrypto users left behind must not end up in a reason given here.
    ERR_clear_error();
    std::unique_ptr<X509, X509Free> pinned;
    {
        std::unique_ptr<BIO, BioFree> in(BIO_new_file(certificate.c_str(), "rb"));
        if (in)
            pinned.reset(PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr));
    }
    if (!pinned)
        return Fail(reason, "cannot read the publisher certificate " + certificate.string());
    // No chain is verified, so the pinned certificate's own dates are checked
    // here; last, so that they are named only when nothing else refuses.
    std::string datesWrong;
    if (X509_cmp_current_time(X509_get0_notBefore(pinned.get())) >= 0)
        datesWrong = "the publisher certificate is not valid yet";
    else if (X509_cmp_current_time(X509_get0_notAfter(pinned.get())) <= 0)
        datesWrong = "the publisher certificate has expired";

    // Only a key meant for signing code may sign an update: not one for key
    // encipherment, for TLS servers or for a certificate authority.
    const std::uint32_t usage = X509_get_key_usage(pinned.get()); // all bits without the extension
    const std::uint32_t extendedUsage = X509_get_extended_key_usage(pinned.get());
    const bool hasUsage = (X509_get_extension_flags(pinned.get()) & EXFLAG_KUSAGE) != 0;
    if (!(usage & KU_DIGITAL_SIGNATURE))
        return Fail(reason, "the publisher certificate's key is not meant for signatures (no digitalSignature usage)");
    if ((X509_get_extension_flags(pinned.get()) & EXFLAG_XKUSAGE) && !(extendedUsage & XKU_CODE_SIGN))
        return Fail(reason, "the publisher certificate is not meant for code signing (extended key usage)");
    if ((X509_get_extension_flags(pinned.get()) & EXFLAG_CA) && !hasUsage)
        return Fail(reason, "the publisher certificate is a certificate authority's, not a signing certificate");

    auto cms = ReadSignature(signature);
    if (!cms)
        return Fail(reason, "cannot read the signature " + signature.string());

    std::unique_ptr<BIO, BioFree> data(BIO_new_file(content.c_str(), "rb"));
    if (!data)
        return Fail(reason, "cannot read " + content.string());

    std::unique_ptr<STACK_OF(X509), X509StackFree> signers(sk_X509_new_null());
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    if (!signers || !store || !sk_X509_push(signers.get(), pinned.get()))
        return Fail(reason, "out of memory");

    // The signer must be the pinned certificate itself (certificates carried in
    // the signature are ignored), so no chain is built: the pin is the trust.
    const unsigned flags = CMS_BINARY | CMS_NOINTERN | CMS_NO_SIGNER_CERT_VERIFY;
    if (CMS_verify(cms.get(), signers.get(), store.get(), data.get(), nullptr, flags) != 1)
        return Fail(reason, "signature does not hold");

    std::unique_ptr<STACK_OF(X509), X509StackFree> used(CMS_get0_signers(cms.get()));
    if (!used || sk_X509_num(used.get()) < 1)
        return Fail(reason, "signature names no signer");
    for (int i = 0; i < sk_X509_num(used.get()); ++i)
        if (X509_cmp(sk_X509_value(used.get(), i), pinned.get()) != 0)
            return Fail(reason, "signed by another certificate");
    if (!datesWrong.empty()) {
        if (outsideDates)
            *outsideDates = true;
        return Fail(reason, datesWrong);
    }
    return true;
}
