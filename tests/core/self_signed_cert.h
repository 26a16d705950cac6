/*
 * Builds and signs the certificate with OpenSSL, then passes it and its key to Qt as PEM text, so
 * the OpenSSL objects can be freed before returning.
 */
#pragma once

// A key pair and a self-signed certificate for "localhost", made at run
// time (EC P-256: quick to make), for loopback TLS peers in tests.

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <utility>

namespace orvex::test {

inline std::pair<QSslCertificate, QSslKey> self_signed_localhost() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // X.509 versions are stored from zero, so 2 means version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starting a minute in the past keeps the certificate valid if clocks differ slightly.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Issuer and subject are the same name. Signing comes last because the signature covers the
    // fields set before it.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    const auto pem = [](auto write) {
        BIO* bio = BIO_new(BIO_s_mem());
        write(bio);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        // The data pointer leads into the BIO's own buffer, so the bytes are copied before
        // BIO_free.
        QByteArray out(data, int(n));
        BIO_free(bio);
        return out;
    };
    const QByteArray cert_pem = pem([&](BIO* b) { PEM_write_bio_X509(b, cert); });
    const QByteArray key_pem = pem([&](BIO* b) { PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); });
    X509_free(cert);
    EVP_PKEY_free(key);
    return {QSslCertificate(cert_pem, QSsl::Pem), QSslKey(key_pem, QSsl::Ec, QSsl::Pem)};
}

}  // namespace orvex::test
