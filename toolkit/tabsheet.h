#pragma once

// One page of a page control; its aligned children fill it.

#include "container.h"

#include <QWidget>

namespace toolkit {

class TabSheet final : public QWidget, public Container {
    Q_OBJECT
public:
    explicit TabSheet(QWidget* parent = nullptr);

    void realign() override;
};

} // namespace toolkit
