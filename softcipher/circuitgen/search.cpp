#include "softcipher/circuitgen/search.h"

#include <algorithm>
#include <random>
#include <span>
#include <utility>

namespace circuitgen {

namespace {

constexpr TruthTable kAll = ~TruthTable{0};

constexpr TruthTable InputTable(int i) {
    TruthTable t = 0;
    for (unsigned x = 0; x < 64; ++x)
        if (x >> (5 - i) & 1)
            t |= TruthTable{1} << x;
    return t;
}

constexpr TruthTable Apply(Op op, TruthTable a, TruthTable b) {
    switch (op) {
    case Op::kAnd:
        return a & b;
    case Op::kOr:
        return a | b;
    case Op::kXor:
        return a ^ b;
    case Op::kAndNot:
        return a & ~b;
    case Op::kInput:
        break;
    }
    return 0;
}

// Fisher-Yates from the generator's raw output, so that every standard library draws
// the same order (std::shuffle's algorithm is left to the implementation).
template <class T> void Shuffle(std::vector<T> &v, std::mt19937_64 &random) {
    for (std::size_t i = v.size(); i > 1; --i)
        std::swap(v[i - 1], v[random() % i]);
}

// How a function is split on a selector input s into functions of fewer cares:
//   kMux:  (f0 & ~s) | (f1 & s)
//   kXor:  f ^ (g & [s = q])      f matches on s = p, g on s = q (p = 1 - q)
//   kOr:   f | (g & [s = q])      f also 0 where the target is 0 on s = q
//   kAnd:  f & ~(g & [s = q])     f also 1 where the target is 1 on s = q
enum class Form : std::uint8_t { kMux, kXor, kOr, kAnd };

struct Choice {
    int selector;
    Form form;
    int q; // the side of s where g acts
};

// Builds functions into one growing gate list. Every build either returns the gate that
// computes its function on the cares or -1; a failed or discarded attempt is undone by
// cutting the list back.
class Builder {
  public:
    Builder(std::uint64_t seed, int lookahead) : random_(seed), lookahead_(lookahead) {
        for (int i = 0; i < 6; ++i)
            gates_.push_back({Op::kInput, i, 0, InputTable(i)});
    }

    int Build(TruthTable target, TruthTable care, unsigned selectors, int depth) {
        // Every gate is 0 where all inputs are 0: and, or, xor and and-not keep 0.
        if (care & target & 1)
            return -1;
        if (const int found = Find(target, care); found >= 0)
            return found;
        if (const int found = FindOne(target, care); found >= 0)
            return found;
        if (const int found = FindTwo(target, care); found >= 0)
            return found;
        if (depth > 12)
            return -1;

        std::vector<Choice> choices = Choices(selectors);
        Shuffle(choices, random_);
        if (depth < lookahead_)
            return BuildBest(target, care, selectors, depth, choices);
        std::vector<std::pair<int, std::size_t>> ranked; // estimate, place in choices
        for (std::size_t i = 0; i < choices.size(); ++i)
            ranked.push_back({Estimate(target, care, choices[i]), i});
        std::sort(ranked.begin(), ranked.end());
        for (const auto &[estimate, i] : ranked) {
            const Choice &c = choices[i];
            const std::size_t mark = gates_.size();
            const int result = Split(target, care, selectors, depth, c);
            if (result >= 0)
                return result;
            gates_.resize(mark);
        }
        return -1;
    }

    const std::vector<Gate> &gates() const { return gates_; }

  private:
    int Find(TruthTable target, TruthTable care) const {
        for (std::size_t n = 0; n < gates_.size(); ++n)
            if (((gates_[n].table ^ target) & care) == 0)
                return static_cast<int>(n);
        return -1;
    }

    // A gate of two existing ones, not yet added: {op, a, b} or op kInput if none. An
    // and of two gates covers the target's ones, an or lies inside them, an and-not
    // takes a cover and a gate apart from them: only such gates are paired for those.
    // For xor, b is looked up as a ^ target among the gates sorted by their cares.
    Gate ProbeOne(TruthTable target, TruthTable care) const {
        const int n = static_cast<int>(gates_.size());
        const TruthTable ones = target & care, zeros = ~target & care;
        covers_.clear();
        inside_.clear();
        apart_.clear();
        masked_.clear();
        for (int i = 0; i < n; ++i) {
            const TruthTable t = gates_[i].table;
            if ((ones & ~t) == 0)
                covers_.push_back(i);
            if ((t & zeros) == 0)
                inside_.push_back(i);
            if ((t & ones) == 0)
                apart_.push_back(i);
            masked_.push_back({t & care, i});
        }
        auto matches = [&](TruthTable t) { return ((t ^ target) & care) == 0; };
        for (std::size_t i = 0; i < covers_.size(); ++i)
            for (std::size_t j = i + 1; j < covers_.size(); ++j)
                if (matches(gates_[covers_[i]].table & gates_[covers_[j]].table))
                    return Make(Op::kAnd, covers_[i], covers_[j]);
        for (std::size_t i = 0; i < inside_.size(); ++i)
            for (std::size_t j = i + 1; j < inside_.size(); ++j)
                if (matches(gates_[inside_[i]].table | gates_[inside_[j]].table))
                    return Make(Op::kOr, inside_[i], inside_[j]);
        for (int a : covers_)
            for (int b : apart_)
                if (a != b && matches(gates_[a].table & ~gates_[b].table))
                    return Make(Op::kAndNot, a, b);
        std::sort(masked_.begin(), masked_.end());
        for (int a = 0; a < n; ++a) {
            const TruthTable want = (gates_[a].table ^ target) & care;
            auto it = std::lower_bound(masked_.begin(), masked_.end(), std::pair{want, a + 1});
            if (it != masked_.end() && it->first == want)
                return Make(Op::kXor, a, it->second);
        }
        return {Op::kInput, 0, 0, 0};
    }

    Gate Make(Op op, int a, int b) const {
        return {op, a, b, Apply(op, gates_[a].table, gates_[b].table)};
    }

    int FindOne(TruthTable target, TruthTable care) {
        const Gate g = ProbeOne(target, care);
        return g.op == Op::kInput ? -1 : Add(g.op, g.a, g.b);
    }

    // A gate a op h, a existing and h one gate of existing ones: for each a and op the
    // cares of h follow (a and h covers the target, so h matters only where a is 1).
    int FindTwo(TruthTable target, TruthTable care) {
        const TruthTable ones = target & care;
        const int n = static_cast<int>(gates_.size());
        for (int a = 0; a < n; ++a) {
            const TruthTable t = gates_[a].table;
            struct Need {
                Op op;
                bool hFirst;
                TruthTable hTarget, hCare;
                bool possible;
            };
            const Need needs[] = {
                {Op::kXor, false, target ^ t, care, true},
                {Op::kAnd, false, target, care & t, (ones & ~t) == 0},
                {Op::kOr, false, target, care & ~t, (t & care & ~target) == 0},
                {Op::kAndNot, false, ~target, care & t, (ones & ~t) == 0},
                {Op::kAndNot, true, target, care & ~t, (ones & t) == 0},
            };
            for (const Need &need : needs) {
                if (!need.possible)
                    continue;
                const Gate h = ProbeOne(need.hTarget, need.hCare);
                if (h.op == Op::kInput)
                    continue;
                const int hn = Add(h.op, h.a, h.b);
                return need.hFirst ? Add(need.op, hn, a) : Add(need.op, a, hn);
            }
        }
        return -1;
    }

    // Adds a gate unless one with the same function exists already.
    int Add(Op op, int a, int b) {
        const TruthTable t = Apply(op, gates_[a].table, gates_[b].table);
        for (std::size_t n = 0; n < gates_.size(); ++n)
            if (gates_[n].table == t)
                return static_cast<int>(n);
        gates_.push_back({op, a, b, t});
        return static_cast<int>(gates_.size()) - 1;
    }

    static std::vector<Choice> Choices(unsigned selectors) {
        std::vector<Choice> choices;
        for (int s = 0; s < 6; ++s) {
            if (!(selectors >> s & 1))
                continue;
            for (int q : {0, 1})
                choices.push_back({s, Form::kMux, q});
            for (Form form : {Form::kXor, Form::kOr, Form::kAnd})
                for (int q : {0, 1})
                    choices.push_back({s, form, q});
        }
        return choices;
    }

    // The care sets of a choice's first function f (or f0) and, for kMux, f1.
    static TruthTable SideOf(int selector, int side) {
        const TruthTable s = InputTable(selector);
        return side ? s : ~s;
    }

    static TruthTable FirstCare(TruthTable target, TruthTable care, const Choice &c) {
        const TruthTable p = SideOf(c.selector, 1 - c.q), q = SideOf(c.selector, c.q);
        switch (c.form) {
        case Form::kMux:
            return care & SideOf(c.selector, 0);
        case Form::kXor:
            return care & p;
        case Form::kOr:
            return (care & p) | (care & q & ~target);
        case Form::kAnd:
            return (care & p) | (care & q & target);
        }
        return care;
    }

    // A rough cost of a choice from what the gate list offers now: a function found
    // costs nothing, one gate away one, anything else a guess.
    int Estimate(TruthTable target, TruthTable care, const Choice &c) const {
        constexpr int kUnknown = 6;
        auto cost = [&](TruthTable t, TruthTable k, TruthTable *table) {
            if (const int n = Find(t, k); n >= 0) {
                *table = gates_[n].table;
                return 0;
            }
            return kUnknown;
        };
        TruthTable f = 0, unused = 0;
        const TruthTable q = SideOf(c.selector, c.q);
        int total = c.form == Form::kMux ? 3 : 2;
        const int first = cost(target, FirstCare(target, care, c), &f);
        total += first;
        if (c.form == Form::kMux)
            return total + cost(target, care & q, &unused);
        if (first == kUnknown)
            return total + kUnknown;
        switch (c.form) {
        case Form::kXor:
            return total + cost(target ^ f, care & q, &unused);
        case Form::kOr:
            return total + cost(target, care & q & ~f, &unused);
        case Form::kAnd:
            return total + cost(~target, care & q & f, &unused);
        case Form::kMux:
            break;
        }
        return total;
    }

    int Split(TruthTable target, TruthTable care, unsigned selectors, int depth, const Choice &c) {
        const unsigned rest = selectors & ~(1u << c.selector);
        const int s = c.selector;
        const TruthTable q = SideOf(s, c.q);
        if (c.form == Form::kMux) {
            // q names the side built first.
            int f[2];
            for (int side : {c.q, 1 - c.q})
                if ((f[side] = Build(target, care & SideOf(s, side), rest, depth + 1)) < 0)
                    return -1;
            // One statement each: the order of the gates must not depend on the compiler.
            const int high = Add(Op::kAnd, f[1], s);
            const int low = Add(Op::kAndNot, f[0], s);
            return Add(Op::kOr, low, high);
        }
        const TruthTable firstCare = FirstCare(target, care, c);
        // f still sees both sides of s in the or and and forms; it must have fewer cares.
        const unsigned firstSelectors = c.form == Form::kXor ? rest : selectors;
        if (firstCare == care && firstSelectors == selectors)
            return -1;
        // What g must compute, given f.
        auto second = [&](TruthTable ft, TruthTable *gCare) {
            switch (c.form) {
            case Form::kOr:
                *gCare = care & q & ~ft;
                return target;
            case Form::kAnd:
                *gCare = care & q & ft;
                return ~target;
            default:
                *gCare = care & q;
                return target ^ ft;
            }
        };
        // Of the gates that serve as f, the one that leaves the cheapest g.
        int f = -1, fallback = -1, bestCost = 3;
        for (std::size_t n = 0; n < gates_.size() && bestCost > 0; ++n) {
            if (((gates_[n].table ^ target) & firstCare) != 0)
                continue;
            if (fallback < 0)
                fallback = static_cast<int>(n);
            TruthTable gCare;
            const TruthTable gTarget = second(gates_[n].table, &gCare);
            const int cost = Find(gTarget, gCare) >= 0                                   ? 0
                             : bestCost > 1 && ProbeOne(gTarget, gCare).op != Op::kInput ? 1
                                                                                         : 2;
            if (cost < bestCost) {
                bestCost = cost;
                f = static_cast<int>(n);
            }
        }
        if (f < 0)
            f = fallback;
        if (f < 0)
            f = Build(target, firstCare, firstSelectors, depth + 1);
        if (f < 0)
            return -1;
        TruthTable gCare;
        const TruthTable gTarget = second(gates_[f].table, &gCare);
        const int g = Build(gTarget, gCare, rest, depth + 1);
        if (g < 0)
            return -1;
        const int h = c.q ? Add(Op::kAnd, g, s) : Add(Op::kAndNot, g, s);
        switch (c.form) {
        case Form::kXor:
            return Add(Op::kXor, f, h);
        case Form::kOr:
            return Add(Op::kOr, f, h);
        case Form::kAnd:
            return Add(Op::kAndNot, f, h);
        case Form::kMux:
            break;
        }
        return -1;
    }

    // Tries every choice in full and keeps the one that adds the fewest gates.
    int BuildBest(TruthTable target, TruthTable care, unsigned selectors, int depth,
                  const std::vector<Choice> &choices) {
        const std::size_t mark = gates_.size();
        std::size_t best = ~std::size_t{0};
        const Choice *bestChoice = nullptr;
        std::mt19937_64 bestRandom;
        for (const Choice &c : choices) {
            const std::mt19937_64 before = random_;
            const int result = Split(target, care, selectors, depth, c);
            if (result >= 0 && gates_.size() < best) {
                best = gates_.size();
                bestChoice = &c;
                bestRandom = before;
            }
            gates_.resize(mark);
        }
        if (bestChoice == nullptr)
            return -1;
        random_ = bestRandom;
        return Split(target, care, selectors, depth, *bestChoice);
    }

    std::vector<Gate> gates_;
    mutable std::vector<int> covers_, inside_, apart_; // scratch of ProbeOne
    mutable std::vector<std::pair<TruthTable, int>> masked_;
    std::mt19937_64 random_;
    int lookahead_;
};

// The gates that the roots need, renumbered in order; the roots are renumbered too.
std::vector<Gate> Keep(const std::vector<Gate> &gates, std::span<int> roots) {
    std::vector<bool> live(gates.size(), false);
    for (int i = 0; i < 6; ++i)
        live[i] = true;
    for (int r : roots)
        live[r] = true;
    for (std::size_t n = gates.size(); n-- > 6;)
        if (live[n])
            live[gates[n].a] = live[gates[n].b] = true;
    std::vector<int> renumber(gates.size(), -1);
    std::vector<Gate> kept;
    for (std::size_t n = 0; n < gates.size(); ++n) {
        if (!live[n])
            continue;
        Gate g = gates[n];
        if (g.op != Op::kInput) {
            g.a = renumber[g.a];
            g.b = renumber[g.b];
        }
        renumber[n] = static_cast<int>(kept.size());
        kept.push_back(g);
    }
    for (int &r : roots)
        r = renumber[r];
    return kept;
}

unsigned Bit(TruthTable t, unsigned x) {
    return static_cast<unsigned>(t >> x & 1);
}

// The outputs as the circuit sees them: inputs complemented by `flip`.
SboxOutputs Flipped(const SboxOutputs &outputs, unsigned flip) {
    SboxOutputs result{};
    for (int o = 0; o < 4; ++o)
        for (unsigned x = 0; x < 64; ++x)
            result[o] |= TruthTable{Bit(outputs[o], x ^ flip)} << x;
    return result;
}

// One search: the outputs built one after another, with a random input complement,
// output order and tie-breaking; each output's first two splits are chosen by trying
// every choice in full, the deeper ones by estimate.
std::pair<Circuit, bool> Attempt(const SboxOutputs &outputs, std::mt19937_64 &random) {
    constexpr int kLookahead = 2;
    Circuit c;
    c.inputFlip = static_cast<unsigned>(random() % 64);
    const SboxOutputs flipped = Flipped(outputs, c.inputFlip);
    std::vector<int> order = {0, 1, 2, 3};
    Shuffle(order, random);

    Builder builder(random(), kLookahead);
    for (int o : order) {
        // Where every input is 0 a gate gives 0; an output that is 1 there is built
        // complemented.
        const bool complement = Bit(flipped[o], 0);
        c.outputFlip |= static_cast<unsigned>(complement) << (3 - o);
        const TruthTable target = complement ? ~flipped[o] : flipped[o];
        if ((c.outputs[o] = builder.Build(target, kAll, 0x3F, 0)) < 0)
            return {c, false};
    }
    c.gates = Keep(builder.gates(), c.outputs);
    return {c, true};
}

} // namespace

unsigned Evaluate(const Circuit &circuit, unsigned x) {
    unsigned result = 0;
    for (int o = 0; o < 4; ++o)
        result |= Bit(circuit.gates[circuit.outputs[o]].table, x ^ circuit.inputFlip) << (3 - o);
    return result ^ circuit.outputFlip;
}

Circuit FindCircuit(const SboxOutputs &outputs, int restarts, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    Circuit best;
    bool found = false;
    for (int r = 0; r < restarts; ++r) {
        auto [circuit, ok] = Attempt(outputs, random);
        if (ok && (!found || circuit.GateCount() < best.GateCount())) {
            best = std::move(circuit);
            found = true;
        }
    }
    return best;
}

} // namespace circuitgen
