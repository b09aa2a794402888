#pragma once

// The few words Qt's own widgets show on the toolkit's controls, in the words the program gives. They are
// built in: no translation file is read.

#include "words.h"

#include <QTranslator>

#include <span>

namespace toolkit {

class QtWords final : public QTranslator {
    Q_OBJECT
public:
    QtWords(std::span<const QtWord> words, QObject* parent);

    [[nodiscard]] QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                                    int n = -1) const override;
    // Never empty, so that the application keeps asking it.
    [[nodiscard]] bool isEmpty() const override { return false; }

    // Installs one for the whole application; it lives as long as the application does.
    static void install(std::span<const QtWord> words);

private:
    std::span<const QtWord> words_;
};

} // namespace toolkit
