/*
 * Decides whether a mastery or skill level can be asked for, hands the request to the caller's
 * `send` and books it in the page's state. The by-hand functions try one level and return a
 * refusal or a log line; the automatic ones repeat the step inside a batch until a cap, a
 * requirement, the skill points or a failed send stops them. Later checks read their figures back
 * from the state, so each request has to be booked before the next check. Nothing here waits for
 * the server's answer.
 */
#include "ui/tabs/skills/skill_raise.h"

#include <algorithm>

#include "core/i18n/joined_text.h"
#include "core/text.h"
#include "ui/tabs/skills/mastery_tables.h"

namespace orvex::skills {

namespace {

// Names (masteries, skills) are the data's and show as given; figures go
// through the program's fixed forms.
PlainArg figure(qint64 n) { return plain(text::grouped(n)); }
PlainArg number(int n) { return plain(QString::number(n)); }

SourceText short_sp_text(qint64 cost) {
    return SourceText(QStringLiteral("Yetersiz SP! ({1} SP gerekli)"), {figure(cost)});
}

// Sums through `s.mastery`, so the total moves with every level booked in the state; the automatic
// loop relies on that to notice the race cap.
int total_of(const SkillState& s) {
    return race_total(s.char_race, [&](const QString& mid) { return s.mastery(mid); });
}

// Without a cost function a level costs five times its number: level 10 costs 50. The cast comes
// first so that the product is formed in 64 bits.
qint64 cost_of(const RaiseEnv& env, int level) {
    return env.mastery_cost ? env.mastery_cost(level) : static_cast<qint64>(level) * 5;
}

// One mastery level: true when it left.
bool send_mastery(SkillState& s, const QString& mid, int level, qint64 cost, const QString& name, const RaiseEnv& env,
                  const SendFn& send) {
    // An empty `send` counts as a request that did not leave. The booking comes after the send, so
    // a refused request never reaches the pending overlay.
    if (!send || !send({true, mid, {}})) return false;
    s.ask({true, mid, level, cost, env.now, name});
    return true;
}

bool send_skill(SkillState& s, const QString& skill_id, const QString& gid, int level, qint64 cost,
                const QString& name, const RaiseEnv& env, const SendFn& send) {
    // The request names the level's own skill id, while the booking is kept under the group id,
    // the key `s.skill` is read with.
    if (!send || !send({false, skill_id, gid})) return false;
    s.ask({false, gid, level, cost, env.now, name});
    return true;
}

// A record without an id gets one from the group and the level: group `abc` at level 3 gives
// `abc_3`.
QString level_skill_id(const LevelRecord& rec, const QString& gid, int level) {
    return rec.id.isEmpty() ? gid + QLatin1Char('_') + QString::number(level) : rec.id;
}

}  // namespace

SourceText not_connected_text() { return SourceText(QStringLiteral("⚠️ Oyuna bağlı değil; istek gönderilmedi.")); }

// Asks for one level above the current one. The race cap is tested before the skill points and the
// send comes last, so the first obstacle met is the one the tool tip names.
ManualOutcome raise_mastery_by_hand(SkillState& s, const QString& mid, const RaiseEnv& env, const SendFn& send) {
    ManualOutcome o;
    const int next = s.mastery(mid) + 1;
    const qint64 cost = cost_of(env, next);
    const int total = total_of(s);
    // With a cap of 300, a total of 299 still lets one level through and 300 refuses.
    if (total >= env.race_cap) {
        o.tooltip = SourceText(QStringLiteral("Toplam ustalık sınırına ({1}/{2}) ulaşıldı!"),
                               {number(total), number(env.race_cap)});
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
    o.log = SourceText(QStringLiteral("[*] '{1}' ustalığı seviye {2} için yükseltme isteği gönderildi (-{3} SP)."),
                       {plain(capitalized(mid)), number(next), figure(cost)});
    return o;
}

// Checks nothing but the skill points: the id, the cost and any mastery requirement are the
// caller's business. The level booked is one above what the state holds.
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
    o.log = SourceText(QStringLiteral("[*] '{1}' becerisi seviye yükseltme gönderildi (-{2} SP)."),
                       {plain(name), figure(sp_cost)});
    return o;
}

AutoOutcome auto_max_mastery(SkillState& s, const QString& mid, const RaiseEnv& env, const SendFn& send) {
    AutoOutcome o;
    // Level 45 under a server cap of 80 gives 45; a character level of 0 still gives 1.
    o.target = std::max(1, std::min(s.char_level, env.server_cap));
    const QString name = mastery_name(s.char_race, mid);
    const qint64 start_sp = s.sp();
    // From here to `end_batch` there must be no early return, or the batch would stay open; the
    // loops therefore leave by `break` and by the `unsent` flag.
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
    // A mastery without cells skips the passes. Otherwise each pass raises every skill by one
    // level at most and the passes go on until one raises nothing, which spreads the points over
    // the tree. With skills of 3 and 1 levels: both, the first, the first, then an empty pass.
    bool raised = cells != nullptr;
    while (raised && !o.unsent) {
        raised = false;
        for (const Cell& c : *cells) {
            const int cur = s.skill(c.g);
            // Has to precede the indexing: `lv` counts from 0, so at level 2 the record `lv[2]`
            // describes level 3, and at the top there is none.
            if (cur >= static_cast<int>(c.lv.size())) continue;
            const LevelRecord& rec = c.lv[static_cast<std::size_t>(cur)];
            // `level` includes the mastery levels just asked for, so skills they open are asked
            // for in the same run. A skill that fails is passed over, not the end of the pass,
            // since a later one may need less.
            if (rec.rm > level || rec.rm > o.target || s.sp() < rec.sp) continue;
            if (!send_skill(s, level_skill_id(rec, c.g, cur + 1), c.g, cur + 1, rec.sp, c.n, env, send)) {
                o.unsent = true;
                // Leaves the cell loop only; `unsent` then ends the outer one.
                break;
            }
            ++o.skill_levels;
            raised = true;
        }
    }
    // The drop in the state's points covers both loops: 1000 before and 700 after gives 300.
    o.spent = start_sp - s.sp();
    s.end_batch();

    // Only sent: the server's answers settle the batch (take_settled).
    if (o.masteries > 0 || o.skill_levels > 0) {
        // Two lines in the tool tip, one in the log.
        const SourceText head(QStringLiteral("'{1}' ustalığı ve becerileri Lv.{2}'e kadar: yükseltme istekleri gönderildi."),
                              {plain(name), number(o.target)});
        const SourceText asked(QStringLiteral("+{1} Ustalık, +{2} Beceri Seviyesi istendi (-{3} SP)"),
                               {number(o.masteries), number(o.skill_levels), figure(o.spent)});
        // A run that sent something and then failed still reports what left; `unsent` stays set
        // for the caller.
        o.text = joined({head, asked}, QStringLiteral("\n"));
        o.log = SourceText(QStringLiteral("[+] {1}"), {joined({head, asked}, QStringLiteral(" "))});
    } else if (o.unsent) {
        o.text = not_connected_text();
    } else {
        o.text = SourceText(QStringLiteral("'{1}' zaten Lv.{2} seviyenizdeki maksimum düzeydedir veya SP yetersizdir."),
                            {plain(name), number(o.target)});
        o.log = SourceText(QStringLiteral("[+] {1}"), {o.text});
    }
    return o;
}

AutoOutcome auto_max_single_skill(SkillState& s, const QString& gid, const RaiseEnv& env, const SendFn& send) {
    AutoOutcome o;
    const TreeCache::Found f = env.trees ? env.trees->find(gid) : TreeCache::Found{};
    // Returns before the batch is opened, with the texts empty; `found` alone tells the caller.
    if (!f.cell) {
        o.found = false;
        return o;
    }
    const Cell& c = *f.cell;
    const int top = static_cast<int>(c.lv.size());
    // Read once, as this loop raises the skill and never its mastery.
    const int mastery_lv = s.mastery(f.mid);
    o.target = std::min(s.char_level, env.server_cap);
    int cur = s.skill(gid);
    s.begin_batch(c.n);
    while (cur < top) {
        const LevelRecord& rec = c.lv[static_cast<std::size_t>(cur)];
        // Only one skill is in play, so the first unmet requirement ends the run, where the
        // mastery run would move on to the next cell.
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
        const SourceText t(QStringLiteral("'{1}' becerisi +{2} seviye için istek gönderildi (-{3} SP) -> Lv.{4}"),
                           {plain(c.n), number(o.skill_levels), figure(o.spent), number(cur)});
        o.text = SourceText(QStringLiteral("⚡ {1}"), {t});
        o.log = SourceText(QStringLiteral("[+] {1}"), {t});
        return o;
    }
    if (o.unsent) {
        o.text = not_connected_text();
        return o;
    }
    // Nothing was raised and no send failed, so one of the loop's own stops held. They are tested
    // again to name it, the top level first because `lv[cur]` exists only below it. What remains
    // for the last branch is a requirement above the target level.
    SourceText why;
    if (cur >= top) {
        why = SourceText(QStringLiteral("'{1}' zaten maksimum seviyededir!"), {plain(c.n)});
    } else {
        const LevelRecord& rec = c.lv[static_cast<std::size_t>(cur)];
        if (rec.rm > mastery_lv)
            why = SourceText(QStringLiteral("'{1}' için ustalık seviyesi yetersiz! (Gereken: Lv.{2}, Mevcut Ustalık: Lv.{3})"),
                             {plain(c.n), number(rec.rm), number(mastery_lv)});
        else if (s.sp() < rec.sp)
            why = SourceText(QStringLiteral("'{1}' için yetersiz SP! (Gereken: {2} SP, Mevcut: {3} SP)"),
                             {plain(c.n), figure(rec.sp), figure(s.sp())});
        else
            why = SourceText(QStringLiteral("'{1}' seviyenizdeki en üst sınıra ulaşmıştır."), {plain(c.n)});
    }
    o.text = SourceText(QStringLiteral("⚠️ {1}"), {why});
    return o;
}

SourceText mastery_switch_line(const QString& mid, bool on) {
    return SourceText(on ? QStringLiteral("[*] '{1}' ustalığı için otomatik aç/yükseltme AÇILDI.")
                         : QStringLiteral("[*] '{1}' ustalığı için otomatik aç/yükseltme KAPATILDI."),
                      {plain(capitalized(mid))});
}

SourceText skill_switch_line(const QString& name, bool on) {
    return SourceText(on ? QStringLiteral("[*] '{1}' becerisi için otomatik aç/yükselt AÇILDI.")
                         : QStringLiteral("[*] '{1}' becerisi için otomatik aç/yükselt KAPATILDI."),
                      {plain(name)});
}

}  // namespace orvex::skills
