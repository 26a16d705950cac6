#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/errors.h"
#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "core/net/api_error.h"
#include "core/net/redact.h"

using namespace orvex;

namespace {

class ErrorText : public ::testing::Test {
protected:
    void SetUp() override { _reset_i18n_for_tests(); }
    void TearDown() override { _reset_i18n_for_tests(); }
};

struct ErrorCase {
    const char* what;
    std::function<void()> raise;
    const char* turkish;  // what(): the Turkish form, as files keep it
    const char* english;
    const char* spanish;
};

// The text of what `raise` throws, as the user is told it, and its what().
std::pair<SourceText, std::string> caught(const std::function<void()>& raise, OutsideMend mend = &one_line) {
    try {
        raise();
    } catch (const std::exception& e) {
        return {error_text(e, mend), e.what()};
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

}  // namespace

// The program's own messages follow the user's language wherever they are
// shown; outside words (a library's, a server's) show as given in every
// language, on one line; what() stays the Turkish form in both.
TEST_F(ErrorText, OwnMessagesRenderInTheUsersLanguageAndOutsideWordsAsGiven) {
    const ErrorCase cases[] = {
        {"own, no places", [] { throw ConversionError(SourceText(QStringLiteral("geçersiz koordinat"))); },
         "geçersiz koordinat", "invalid coordinate", "coordenada no válida"},
        {"own, with places and a quoted body",
         [] {
             throw net::ApiError(SourceText(QStringLiteral("Giriş Başarısız (HTTP {1}): {2}"),
                                            {plain(QStringLiteral("401")), plain(QStringLiteral("Hatalı şifre"))}),
                                 401);
         },
         "Giriş Başarısız (HTTP 401): Hatalı şifre", "Login Failed (HTTP 401): Hatalı şifre",
         "Error de inicio de sesión (HTTP 401): Hatalı şifre"},
        {"a cancelled call", [] { throw net::ApiCancelled(); }, "İstek iptal edildi.", "Request cancelled.",
         "Solicitud cancelada."},
        {"outside words in an error of ours", [] { throw DataError("zstd: {1} Unknown frame"); },
         "zstd: {1} Unknown frame", "zstd: {1} Unknown frame", "zstd: {1} Unknown frame"},
        {"a library's exception, on one line", [] { throw std::runtime_error("bad\nalloc\u2028here"); },
         "bad\nalloc\u2028here", "bad alloc here", "bad alloc here"},
        {"a place-looking name stays as given",
         [] { throw OrvexError(SourceText(QStringLiteral("Veri klasörü oluşturulamadı: {1}"), {plain(QStringLiteral("C:/{2}/İz"))})); },
         "Veri klasörü oluşturulamadı: C:/{2}/İz", "Could not create the data folder: C:/{2}/İz",
         "No se pudo crear la carpeta de datos: C:/{2}/İz"},
    };
    for (const ErrorCase& c : cases) {
        const auto [text, what] = caught(c.raise);
        EXPECT_EQ(what, c.turkish) << c.what;
        EXPECT_EQ(render(text, QStringLiteral("en")), QString::fromUtf8(c.english)) << c.what;
        EXPECT_EQ(render(text, QStringLiteral("es")), QString::fromUtf8(c.spanish)) << c.what;
    }
}

// A site that masks secrets masks them in every outside word: the plain
// arguments of our own message and a foreign exception's text; the
// template itself is ours and stays whole.
TEST_F(ErrorText, TheMendReachesEveryOutsideWordAndNoTemplate) {
    const auto [own, own_what] = caught(
        [] {
            throw net::ApiError(SourceText(QStringLiteral("Oturum Alınamadı (HTTP {1}): {2}"),
                                           {plain(QStringLiteral("500")), plain(QStringLiteral("ticket T-1 refused"))}));
        },
        &net::redacted_line);
    EXPECT_EQ(render(own, QStringLiteral("en")), QStringLiteral("Could not get a session (HTTP 500): ticket *** refused"));
    EXPECT_EQ(own_what, "Oturum Alınamadı (HTTP 500): ticket T-1 refused");  // the thrower's own form, unmasked

    const auto [foreign, foreign_what] =
        caught([] { throw std::runtime_error("Authorization: Bearer abc.def\nnext"); }, &net::redacted_line);
    EXPECT_EQ(render(foreign, QStringLiteral("en")), QStringLiteral("Authorization: Bearer *** next"));

    // Nested texts are reached too.
    const auto [nested, nested_what] = caught(
        [] {
            throw OrvexError(SourceText(QStringLiteral("Veri klasörü oluşturulamadı: {1}"),
                                        {as_given(QStringLiteral("password hunter2 wrong"))}));
        },
        &net::redacted_line);
    EXPECT_EQ(render(nested, QStringLiteral("es")),
              QStringLiteral("No se pudo crear la carpeta de datos: password *** wrong"));
}

// What a catch (...) caught is told as the exception itself would be; a
// throw of no std::exception (or no error) says "unknown error".
TEST_F(ErrorText, ACatchAllGivesTheSameTextAndUnknownForTheRest) {
    const auto held = [](const std::function<void()>& raise) {
        try {
            raise();
        } catch (...) {
            return std::current_exception();
        }
        return std::exception_ptr();
    };
    const struct {
        const char* what;
        std::function<void()> raise;
        const char* english;
        const char* spanish;
    } cases[] = {
        {"own", [] { throw OrvexError(SourceText(QStringLiteral("Veri klasörü oluşturulamadı: {1}"), {plain("/d\nx")})); },
         "Could not create the data folder: /d x", "No se pudo crear la carpeta de datos: /d x"},
        {"a library's", [] { throw std::runtime_error("disk\nfull"); }, "disk full", "disk full"},
        {"no std::exception", [] { throw 42; }, "unknown error", "error desconocido"},
        {"nothing thrown", [] {}, "unknown error", "error desconocido"},
    };
    for (const auto& c : cases) {
        const SourceText text = error_text(held(c.raise));
        EXPECT_EQ(render(text, QStringLiteral("en")), QString::fromUtf8(c.english)) << c.what;
        EXPECT_EQ(render(text, QStringLiteral("es")), QString::fromUtf8(c.spanish)) << c.what;
    }
    // The mend reaches the plain words as for a caught std::exception.
    const SourceText masked =
        error_text(held([] { throw std::runtime_error("Authorization: Bearer abc.def"); }), &net::redacted_line);
    EXPECT_EQ(render(masked, QStringLiteral("en")), QStringLiteral("Authorization: Bearer ***"));
}
