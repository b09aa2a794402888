/*
 * Answers Qt's translation lookups from a table the caller owns, searched in order by exact
 * context and source text.
 */
#include "qtwords.h"

#include <QCoreApplication>

#include <cstring>

namespace toolkit {

// The span copies nothing, so the table must outlive the translator.
QtWords::QtWords(std::span<const QtWord> words, QObject* parent)
    : QTranslator(parent)
    , words_(words) {}

QString QtWords::translate(const char* context, const char* sourceText, const char*, int) const {
    if (context == nullptr || sourceText == nullptr) {
        return {};
    }
    for (const QtWord& word : words_) {
        if (std::strcmp(context, word.context) == 0 && std::strcmp(sourceText, word.source) == 0) {
            return QString::fromUtf8(word.translation);
        }
    }
    // A null string makes Qt go on to its other translators.
    return {};
}

void QtWords::install(std::span<const QtWord> words) {
    QCoreApplication::installTranslator(new QtWords(words, QCoreApplication::instance()));
}

} // namespace toolkit
