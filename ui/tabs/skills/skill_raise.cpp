#include "ui/tabs/skills/skill_raise.h"

#include <algorithm>

#include "core/text.h"
#include "ui/tabs/skills/mastery_tables.h"

namespace orvex::skills {

namespace {

QString quoted(const QString& name) { return QLatin1Char('\'') + name + QLatin1Char('\''); }

QString short_sp_text(qint64 cost) {
    return QStringLiteral("Yetersiz SP! (") + text::grouped(cost) + QStringLiteral(" SP gerekli)");
}

int total_of(const SkillState& s) {
    return race_total(s.char_race, [&](const QString& mid) { return s.mastery(mid); });
}

qint64 cost_of(const RaiseEnv& env, int level) {
    return env.mastery_cost ? env.mastery_cost(level) : static_cast<qint64>(level) * 5;
}

// One mastery level: true when it left.
bool send_mastery(SkillState& s, const QString& mid, int level, qint64 cost, const QString& name, const RaiseEnv& env,
                  const SendFn& send) {
    if (!send || !send({true, mid, {}})) return false;
    s.ask({true, mid, level, cost, env.now, name});
    return true;
}

bool send_skill(SkillState& s, const QString& skill_id, const QString& gid, int level, qint64 cost,
                const QString& name, const RaiseEnv& env, const SendFn& send) {
    if (!send || !send({false, skill_id, gid})) return false;
    s.ask({false, gid, level, cost, env.now, name});
    return true;
}

QString level_skill_id(const LevelRecord& rec, const QString& gid, int level) {
    return rec.id.isEmpty() ? gid + QLatin1Char('_') + QString::number(level) : rec.id;
}

}  // namespace

QString not_connected_text() { return QStringLiteral("⚠️ Oyuna bağlı değil; istek gönderilmedi."); }

ManualOutcome raise_mastery_by_hand(SkillState& s, const QString& mid, const RaiseEnv& env, const SendFn& send) {
    ManualOutcome o;
    const int next = s.mastery(mid) + 1;
    const qint64 cost = cost_of(env, next);
    const int total = total_of(s);
    if (total >= env.race_cap) {
        o.tooltip = QStringLiteral("Toplam ustalık sınırına (") + QString::number(total) + QLatin1Char('/') +
                    QString::number(env.race_cap) + QStringLiteral(") ulaşıldı!");
        return o;
    }
    if (s.sp() < cost) {
        o.tooltip = short_sp_text(cost);
        return o;
    }
    if (!send_mastery(s, mid, next, cost, mastery_name(s.char_race, mid), env, send)) {
        o.tooltip = not_connected_text();
        return o;
    }
    o.sent = true;
    o.log = QStringLiteral("[*] ") + quoted(capitalized(mid)) + QStringLiteral(" ustalığı seviye ") +
            QString::number(next) + QStringLiteral(" için yükseltme isteği gönderildi (-") + text::grouped(cost) +
            QStringLiteral(" SP).");
    return o;
}

ManualOutcome learn_skill_by_hand(SkillState& s, const QString& skill_id, const QString& gid, const QString& name,
                                  qint64 sp_cost, const RaiseEnv& env, const SendFn& send) {
    ManualOutcome o;
    if (s.sp() < sp_cost) {
        o.tooltip = short_sp_text(sp_cost);
        return o;
    }
    if (!send_skill(s, skill_id, gid, s.skill(gid) + 1, sp_cost, name, env, send)) {
        o.tooltip = not_connected_text();
        return o;
    }
    o.sent = true;
    o.log = QStringLiteral("[*] ") + quoted(name) + QStringLiteral(" becerisi seviye yükseltme gönderildi (-") +
            text::grouped(sp_cost) + QStringLiteral(" SP).");
    return o;
}

AutoOutcome auto_max_mastery(SkillState& s, const QString& mid, const RaiseEnv& env, const SendFn& send) {
    AutoOutcome o;
    o.target = std::max(1, std::min(s.char_level, env.server_cap));
    const QString name = mastery_name(s.char_race, mid);
    const qint64 start_sp = s.sp();
    s.begin_batch(name);

    int level = s.mastery(mid);
    while (level < o.target && !o.unsent) {
        if (total_of(s) >= env.race_cap) break;  // the server would refuse every level past it
        const qint64 cost = cost_of(env, level + 1);
        if (s.sp() < cost) break;
        if (!send_mastery(s, mid, level + 1, cost, name, env, send)) {
            o.unsent = true;
            break;
        }
        ++level;
        ++o.masteries;
    }

    const std::vector<Cell>* cells = env.trees ? env.trees->cells(mid) : nullptr;
    bool raised = cells != nullptr;
    while (raised && !o.unsent) {
        raised = false;
        for (const Cell& c : *cells) {
            const int cur = s.skill(c.g);
            if (cur >= static_cast<int>(c.lv.size())) continue;
            const LevelRecord& rec = c.lv[static_cast<std::size_t>(cur)];
            if (rec.rm > level || rec.rm > o.target || s.sp() < rec.sp) continue;
            if (!send_skill(s, level_skill_id(rec, c.g, cur + 1), c.g, cur + 1, rec.sp, c.n, env, send)) {
                o.unsent = true;
                break;
            }
            ++o.skill_levels;
            raised = true;
        }
    }
    o.spent = start_sp - s.sp();
    s.end_batch();

    // Only sent: the server's answers settle the batch (take_settled).
    if (o.masteries > 0 || o.skill_levels > 0) {
        o.text = quoted(name) + QStringLiteral(" ustalığı ve becerileri Lv.") + QString::number(o.target) +
                 QStringLiteral("'e kadar: yükseltme istekleri gönderildi.\n+") + QString::number(o.masteries) +
                 QStringLiteral(" Ustalık, +") + QString::number(o.skill_levels) +
                 QStringLiteral(" Beceri Seviyesi istendi (-") + text::grouped(o.spent) + QStringLiteral(" SP)");
    } else if (o.unsent) {
        o.text = not_connected_text();
        return o;
    } else {
        o.text = quoted(name) + QStringLiteral(" zaten Lv.") + QString::number(o.target) +
                 QStringLiteral(" seviyenizdeki maksimum düzeydedir veya SP yetersizdir.");
    }
    o.log = QStringLiteral("[+] ") + QString(o.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return o;
}

AutoOutcome auto_max_single_skill(SkillState& s, const QString& gid, const RaiseEnv& env, const SendFn& send) {
    AutoOutcome o;
    const TreeCache::Found f = env.trees ? env.trees->find(gid) : TreeCache::Found{};
    if (!f.cell) {
        o.found = false;
        return o;
    }
    const Cell& c = *f.cell;
    const int top = static_cast<int>(c.lv.size());
    const int mastery_lv = s.mastery(f.mid);
    o.target = std::min(s.char_level, env.server_cap);
    int cur = s.skill(gid);
    s.begin_batch(c.n);
    while (cur < top) {
        const LevelRecord& rec = c.lv[static_cast<std::size_t>(cur)];
        if (rec.rm > mastery_lv || rec.rm > o.target || s.sp() < rec.sp) break;
        if (!send_skill(s, level_skill_id(rec, gid, cur + 1), gid, cur + 1, rec.sp, c.n, env, send)) {
            o.unsent = true;
            break;
        }
        ++cur;
        ++o.skill_levels;
        o.spent += rec.sp;
    }
    o.new_level = cur;
    s.end_batch();
    if (o.skill_levels > 0) {
        const QString t = quoted(c.n) + QStringLiteral(" becerisi +") + QString::number(o.skill_levels) +
                          QStringLiteral(" seviye için istek gönderildi (-") + text::grouped(o.spent) +
                          QStringLiteral(" SP) -> Lv.") + QString::number(cur);
        o.text = QStringLiteral("⚡ ") + t;
        o.log = QStringLiteral("[+] ") + t;
        return o;
    }
    if (o.unsent) {
        o.text = not_connected_text();
        return o;
    }
    QString why;
    if (cur >= top) {
        why = quoted(c.n) + QStringLiteral(" zaten maksimum seviyededir!");
    } else {
        const LevelRecord& rec = c.lv[static_cast<std::size_t>(cur)];
        if (rec.rm > mastery_lv)
            why = quoted(c.n) + QStringLiteral(" için ustalık seviyesi yetersiz! (Gereken: Lv.") +
                  QString::number(rec.rm) + QStringLiteral(", Mevcut Ustalık: Lv.") + QString::number(mastery_lv) +
                  QLatin1Char(')');
        else if (s.sp() < rec.sp)
            why = quoted(c.n) + QStringLiteral(" için yetersiz SP! (Gereken: ") + text::grouped(rec.sp) +
                  QStringLiteral(" SP, Mevcut: ") + text::grouped(s.sp()) + QStringLiteral(" SP)");
        else
            why = quoted(c.n) + QStringLiteral(" seviyenizdeki en üst sınıra ulaşmıştır.");
    }
    o.text = QStringLiteral("⚠️ ") + why;
    return o;
}

QString mastery_switch_line(const QString& mid, bool on) {
    return QStringLiteral("[*] ") + quoted(capitalized(mid)) + QStringLiteral(" ustalığı için otomatik aç/yükseltme ") +
           (on ? QStringLiteral("AÇILDI") : QStringLiteral("KAPATILDI")) + QLatin1Char('.');
}

QString skill_switch_line(const QString& name, bool on) {
    return QStringLiteral("[*] ") + quoted(name) + QStringLiteral(" becerisi için otomatik aç/yükselt ") +
           (on ? QStringLiteral("AÇILDI") : QStringLiteral("KAPATILDI")) + QLatin1Char('.');
}

}  // namespace orvex::skills
