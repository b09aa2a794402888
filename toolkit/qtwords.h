#pragma once

// The few words Qt's own widgets show in this window, in Russian like every other word of it. They are built
// in: the program reads no translation file.

#include <QTranslator>

namespace toolkit {

class QtWords final : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    [[nodiscard]] QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                                    int n = -1) const override;
    // Never empty, so that the application keeps asking it.
    [[nodiscard]] bool isEmpty() const override { return false; }

    // Installs one for the whole application; it lives as long as the application does.
    static void install();
};

} // namespace toolkit
