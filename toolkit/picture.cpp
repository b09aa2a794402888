#include "picture.h"

#include "gifimage.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace toolkit {

namespace {

// One step from the stored picture to the device size: a copy at another size would blur it twice.
QImage decodedAndScaled(const QByteArray& data, QSize deviceSize) {
    const QImage image = decodeGif(data);
    if (image.isNull() || deviceSize.isEmpty()) {
        return {};
    }
    return image.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A few threads of their own: a page shows at most fifteen pictures at a time, and every further thread
// costs its start, a heap of its own and the memory of one more picture in the making.
class PreparationPool final : public QThreadPool {
public:
    PreparationPool() { setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 3)); }
};

QThreadPool& preparationPool() {
    static PreparationPool pool;
    return pool;
}

// The pictures that hold a scaled copy or have one being made, the one drawn last at the back. More than a
// page shows at once; beyond that the copy drawn longest ago is let go, 64 KiB each, and made again if it is
// drawn again.
constexpr std::size_t KeptPictures = 16;

std::vector<Picture*>& keptPictures() {
    static std::vector<Picture*> kept;
    return kept;
}

} // namespace

// The pictures of a page that comes into view are read and scaled side by side on the thread pool while
// the window is still being shown; the first paint takes the results. Whoever comes first does the work:
// a paint that finds it not yet begun does it itself instead of waiting for a pool thread.
struct Picture::Preparation {
    Preparation(QByteArray stream, QSize target)
        : data(std::move(stream))
        , size(target) {}

    void runUnlessTaken() {
        if (taken.exchange(true)) {
            return;
        }
        QImage image = decodedAndScaled(data, size);
        const std::lock_guard lock(mutex);
        result = std::move(image);
        done = true;
        ready.notify_all();
    }

    QImage take() {
        runUnlessTaken();
        std::unique_lock lock(mutex);
        ready.wait(lock, [this] { return done; });
        return std::move(result);
    }

    const QByteArray data;
    const QSize size;
    std::atomic<bool> taken{false};
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    QImage result;
};

Picture::Picture(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

Picture::~Picture() {
    std::erase(keptPictures(), this);
}

void Picture::setSource(const QString& resourcePath) {
    source_ = resourcePath;
    releaseCopy();
    update();
}

void Picture::releaseCopy() {
    cached_ = QPixmap();
    pending_.reset();
    std::erase(keptPictures(), this);
}

void Picture::keepCopy() {
    std::vector<Picture*>& kept = keptPictures();
    if (!kept.empty() && kept.back() == this) {
        return;
    }
    std::erase(kept, this);
    kept.push_back(this);
    if (kept.size() > KeptPictures) {
        Picture* oldest = kept.front();
        kept.erase(kept.begin());
        oldest->cached_ = QPixmap();
        oldest->pending_.reset();
    }
}

QSize Picture::deviceSize() const {
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void Picture::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a picture that the coming paint will draw is begun early: not one scrolled out of its page.
    if (!cached_.isNull() || pending_ || source_.isEmpty() || visibleRegion().isEmpty()) {
        return;
    }
    QFile file(source_);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    pending_ = std::make_shared<Preparation>(file.readAll(), deviceSize());
    preparationPool().start([preparation = pending_] { preparation->runUnlessTaken(); });
    keepCopy();
}

void Picture::ensureCached() {
    const qreal ratio = devicePixelRatioF();
    const QSize target = deviceSize();
    if (!cached_.isNull() && cached_.size() == target && cached_.devicePixelRatio() == ratio) {
        keepCopy();
        return;
    }
    QImage scaled;
    if (pending_ && pending_->size == target) {
        scaled = pending_->take();
    } else {
        QFile file(source_);
        if (!file.open(QIODevice::ReadOnly)) {
            return;
        }
        scaled = decodedAndScaled(file.readAll(), target);
    }
    pending_.reset();
    if (scaled.isNull()) {
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(scaled));
    pixmap.setDevicePixelRatio(ratio);
    cached_ = pixmap;
    keepCopy();
}

void Picture::paintEvent(QPaintEvent*) {
    ensureCached();
    if (!cached_.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, cached_);
    }
}

void Picture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
    }
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && OnClick) {
        OnClick();
    }
}

} // namespace toolkit
