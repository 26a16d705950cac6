#pragma once

// An inventory page over the recording client of the action harness (or
// none), filled from small records, and a helper that answers the page's
// modal dialogs, message boxes and menus in turn, the way a person would.

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <boost/json.hpp>
#include <deque>
#include <functional>
#include <memory>

#include "core/i18n/i18n.h"
#include "tests/action_harness.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/widgets/inventory/item_slot_widget.h"

namespace orvex::test {

namespace bj = boost::json;

inline boost::json::object rec(std::string_view t) { return boost::json::parse(t).as_object(); }

// Runs one step for each modal window or menu that opens, in order. A
// step gets the window; every window met is named in `seen` (a box by its
// title, a menu as "menu", a dialog by its class).
class ModalAnswers {
public:
    using Step = std::function<void(QWidget*)>;
    ModalAnswers() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    ModalAnswers& then(Step s) {
        steps_.push_back(std::move(s));
        return *this;
    }
    // A message box: keep its text in `text` (when given), click `button`.
    ModalAnswers& box(QMessageBox::StandardButton button = QMessageBox::Ok, QString* text = nullptr) {
        return then([button, text](QWidget* w) {
            auto* b = qobject_cast<QMessageBox*>(w);
            if (!b) return;
            if (text) *text = b->text();
            b->button(button)->click();
        });
    }
    // A quantity dialog: type `qty` into its spin box and press `button`.
    ModalAnswers& quantity(int qty, const char* button = "btn_confirm") {
        return then([qty, button](QWidget* w) {
            if (auto* spn = w->findChild<QSpinBox*>()) {
                spn->selectAll();
                QTest::keyClicks(spn, QString::number(qty));
            }
            if (auto* b = w->findChild<QPushButton*>(QLatin1String(button))) QTest::mouseClick(b, Qt::LeftButton);
        });
    }
    ModalAnswers& cancel() {
        return then([](QWidget* w) {
            if (auto* b = w->findChild<QPushButton*>(QStringLiteral("btn_cancel"))) QTest::mouseClick(b, Qt::LeftButton);
        });
    }
    // A menu: keep its entries in `entries` (disabled ones marked "~",
    // separators "--", the section title left out),
    // then pick the entry whose text starts with `pick` (none: close it).
    ModalAnswers& menu(QStringList* entries, const QString& pick = {}) {
        return then([entries, pick](QWidget* w) {
            auto* m = qobject_cast<QMenu*>(w);
            if (!m) return;
            QAction* hit = nullptr;
            for (QAction* a : m->actions()) {
                if (a->isSeparator()) {
                    // The section title is a separator with a text.
                    if (entries && a->text().isEmpty()) *entries << QStringLiteral("--");
                    continue;
                }
                if (entries) *entries << (a->isEnabled() ? QString() : QStringLiteral("~")) + a->text();
                if (!pick.isEmpty() && a->text().startsWith(pick) && !a->isSeparator()) hit = a;
            }
            if (hit && hit->isEnabled()) {
                m->setActiveAction(hit);
                QTest::keyClick(m, Qt::Key_Return);
            } else {
                m->close();
            }
        });
    }
    bool done() const { return steps_.empty(); }
    QStringList seen;

private:
    void tick() {
        QWidget* w = QApplication::activePopupWidget();
        if (!w) w = QApplication::activeModalWidget();
        if (!w || w == last_ || steps_.empty()) return;
        last_ = w;
        if (auto* b = qobject_cast<QMessageBox*>(w))
            seen << b->windowTitle();
        else if (qobject_cast<QMenu*>(w))
            seen << QStringLiteral("menu");
        else
            seen << QString::fromLatin1(w->metaObject()->className());
        Step s = std::move(steps_.front());
        steps_.pop_front();
        s(w);
    }
    std::deque<Step> steps_;
    QTimer timer_;
    QPointer<QWidget> last_;
};

struct InventoryPage {
    explicit InventoryPage(bool connect = true, bool with_client = true) {
        set_language_code(QStringLiteral("tr"));
        if (with_client) {
            h = std::make_unique<ActionHarness>(connect);
            h->fake_pauses();
            // Beside the keeper: storage requests go out without a walk.
            h->ws->entities.insert_or_assign(zone_object(1, "npc", "Storage-Keeper Wangu", "npc_ch_warehouse", 100, 100));
            h->ws->stats.position = Vector3{105, 0, 100};
            h->ws->stats.max_hp = 100;
            h->ws->stats.current_hp = 100;
            // The keeper answers each storage request with its report.
            answers = std::make_unique<NpcAnswers>(*h);
        }
        tab = std::make_unique<InventoryTab>(h ? h->ws.get() : nullptr);
        tab->set_resync_delay_ms(60);
        tab->show();
        // The flows act on every grid; the grids' build at their first
        // show has its own tests (inventory_tab_test.cpp).
        tab->build_grids();
    }
    VavUvoWsClient* ws() const { return h ? h->ws.get() : nullptr; }
    // The record reaches the client as the server's update would (a job
    // behind a walk finds its item there), then the page; the client's own
    // line about it is not the page's and is left out.
    void fill(std::string_view record) {
        if (h) {
            const std::size_t lines = h->logs.size();
            bj::object update{{"t", "inv.update"}, {"d", rec(record)}};
            h->ws->_dispatch_msg(bj::value(std::move(update)));
            h->logs.resize(std::min(lines, h->logs.size()));
            // The guild storage comes in a message of its own.
            const bj::object r = rec(record);
            if (const bj::value* guild = r.if_contains("guild_storage"); guild && guild->is_object())
                h->ws->inventory["guild_storage"] = *guild;
        }
        tab->update_inventory(rec(record));
    }
    // What the client sent since the last call (types, or whole frames).
    std::vector<SentFrame> sent() {
        if (!h) return {};
        EXPECT_TRUE(h->tasks_done());
        return h->sent();
    }
    std::vector<QString> types() {
        std::vector<QString> t;
        for (const SentFrame& f : sent()) t.push_back(f.type);
        return t;
    }
    std::vector<QString> logs() { return h ? h->take_logs() : std::vector<QString>{}; }
    // A double click on a cell, as a person makes it.
    void double_click(ItemSlotWidget* cell) { QTest::mouseDClick(cell, Qt::LeftButton); }
    void right_click(ItemSlotWidget* cell) { QTest::mouseClick(cell, Qt::RightButton); }

    std::unique_ptr<ActionHarness> h;
    std::unique_ptr<NpcAnswers> answers;
    std::unique_ptr<InventoryTab> tab;
};

}  // namespace orvex::test
