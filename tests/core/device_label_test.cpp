/*
 * Checks deviceLabel, which turns a browser user-agent string into a French device label by
 * looking for platform names regardless of case. It falls back to "Navigateur collaborateur" when
 * none is found, including for an empty string.
 */
#include <gtest/gtest.h>

#include "core/device_label.h"

using namespace kaldeo;

TEST(DeviceLabel, TheFirstFamilyNamedGivesTheLabel) {
    struct Case { const char* userAgent; const char* label; };
    // A Linux desktop string names no family, so it gets the fallback; a bare "ios" is enough for
    // the iPhone / iPad family.
    const Case cases[] = {
        {"Mozilla/5.0 (Linux; Android 14; SM-A155F) AppleWebKit/537.36 Chrome/126.0 Mobile Safari/537.36", "Téléphone / Tablette Android"},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 Version/17.5 Mobile Safari/604.1", "iPhone / iPad"},
        {"Mozilla/5.0 (iPad; CPU OS 16_6 like Mac OS X) AppleWebKit/605.1.15", "iPhone / iPad"},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/126.0 Safari/537.36", "Ordinateur Windows"},
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 Version/17.5 Safari/605.1.15", "Ordinateur Mac"},
        {"Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0", "Navigateur collaborateur"},
        {"", "Navigateur collaborateur"},
        // Case is ignored, and the order decides when several families are named.
        {"ANDROID windows", "Téléphone / Tablette Android"},
        {"some-ios-shell on mac", "iPhone / iPad"},
        {"WINDOWS or MAC", "Ordinateur Windows"},
        {"MacIntosh", "Ordinateur Mac"},
    };
    for (const Case& c : cases) EXPECT_EQ(deviceLabel(c.userAgent), c.label) << c.userAgent;
}
