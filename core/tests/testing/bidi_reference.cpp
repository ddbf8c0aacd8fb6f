// The slow reference resolver (see bidi_reference.h). Test-only code.
#include "testing/bidi_reference.h"

#include <algorithm>
#include <optional>

#include "bidi/class.h"

namespace glyphmend::testing {
namespace {

using bidi::Class;

// Resolves bidirectional levels and visual order straight from the rules, rescanning the text
// wherever a rule says to search. The entry point classifies the code points and cuts them after
// each B. Each paragraph then passes through explicit levels, isolating run sequences, weak,
// bracket and neutral rules, implicit levels and reordering, and its results are appended to one
// shared output. The steps must run in this order, since each reads the classes or levels the
// previous one left behind.
bool is_initiator(Class k) { return k == Class::LRI || k == Class::RLI || k == Class::FSI; }
bool is_removed(Class k) {
  return k == Class::LRE || k == Class::RLE || k == Class::LRO || k == Class::RLO || k == Class::PDF ||
         k == Class::BN;
}
bool is_ni(Class k) {
  return k == Class::B || k == Class::S || k == Class::WS || k == Class::ON || is_initiator(k) || k == Class::PDI;
}
Class dir(int level) { return (level & 1) ? Class::R : Class::L; }

// P2 over [from, to): the first strong class outside isolates, 0 (L), 1 (R)
// or -1. With stop_at_pdi the scan ends at a PDI that closes the scan's own
// isolate (for FSI, X5c).
int first_strong(const std::vector<Class>& k, std::size_t from, std::size_t to, bool stop_at_pdi) {
  int depth = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (is_initiator(k[i])) {
      ++depth;
    } else if (k[i] == Class::PDI) {
      // A PDI at depth 0 ends the scan only for an FSI; in a paragraph scan it matches nothing and
      // is passed over.
      if (depth > 0) --depth; else if (stop_at_pdi) return -1;
    } else if (depth == 0 && (k[i] == Class::L || k[i] == Class::R || k[i] == Class::AL)) {
      return k[i] == Class::L ? 0 : 1;
    }
  }
  return -1;
}

// One level of the directional status stack. The isolate flag lets a PDI find the entry its
// initiator pushed, and keeps a PDF from popping it.
struct Entry {
  int level;
  Class override_;  // ON: none
  bool isolate;
};

void resolve_paragraph(const std::u32string& codes, std::vector<Class> orig, std::size_t start, std::size_t end,
                       ReferenceBidi& out) {
  const std::size_t n = end - start;
  std::vector<Class> k(orig.begin() + static_cast<std::ptrdiff_t>(start),
                       orig.begin() + static_cast<std::ptrdiff_t>(end));
  // X5c: FSI becomes LRI or RLI by P2 over its own content.
  for (std::size_t i = 0; i < n; ++i) {
    // Replacing FSIs in place does not disturb later scans, because an LRI or RLI still counts as
    // an initiator. With no strong character found, the result is LRI.
    if (k[i] == Class::FSI) k[i] = first_strong(k, i + 1, n, true) == 1 ? Class::RLI : Class::LRI;
  }
  // Kept apart from k, which overrides and the later rules overwrite; isolate matching, removal
  // and the L1 reset need the classes from before that.
  const std::vector<Class> initial = k;  // after FSI resolution
  int para = first_strong(k, 0, n, false);
  if (para < 0) para = 0;
  out.paragraph_levels.push_back(para);

  // X1-X8.
  std::vector<int> level(n, para);
  // The base entry is never popped, so stack.back() is always valid.
  std::vector<Entry> stack{{para, Class::ON, false}};
  int overflow_isolates = 0, overflow_embeddings = 0, valid_isolates = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Class c = initial[i];
    if (c == Class::RLE || c == Class::LRE || c == Class::RLO || c == Class::LRO) {
      const int top = stack.back().level;
      // RLE and RLO go to the next odd level, LRE and LRO to the next even one: from 0 they give 1
      // and 2, from 1 they give 3 and 2.
      const int next = (c == Class::RLE || c == Class::RLO) ? (top % 2 ? top + 2 : top + 1) : (top % 2 ? top + 1 : top + 2);
      if (next <= 125 && overflow_isolates == 0 && overflow_embeddings == 0) {
        const Class o = c == Class::RLO ? Class::R : c == Class::LRO ? Class::L : Class::ON;
        stack.push_back({next, o, false});
      } else if (overflow_isolates == 0) {
        // Not counted inside an overflow isolate, where the PDF branch ignores PDFs too, so the
        // two stay balanced.
        ++overflow_embeddings;
      }
    } else if (c == Class::RLI || c == Class::LRI) {
      // The initiator takes the level outside its isolate, so this has to happen before the push.
      level[i] = stack.back().level;
      if (stack.back().override_ != Class::ON) k[i] = stack.back().override_;
      const int top = stack.back().level;
      const int next = c == Class::RLI ? (top % 2 ? top + 2 : top + 1) : (top % 2 ? top + 1 : top + 2);
      if (next <= 125 && overflow_isolates == 0 && overflow_embeddings == 0) {
        ++valid_isolates;
        stack.push_back({next, Class::ON, true});
      } else {
        ++overflow_isolates;
      }
    } else if (c == Class::PDI) {
      if (overflow_isolates > 0) {
        --overflow_isolates;
      } else if (valid_isolates > 0) {
        // Embeddings left open inside the isolate end with it. A positive valid_isolates means an
        // isolate entry is on the stack, so the loop stops before the base entry.
        overflow_embeddings = 0;
        while (!stack.back().isolate) stack.pop_back();
        stack.pop_back();
        --valid_isolates;
      }
      // Read after the pops, so a PDI that closes a valid isolate gets the same level as its
      // initiator.
      level[i] = stack.back().level;
      if (stack.back().override_ != Class::ON) k[i] = stack.back().override_;
    } else if (c == Class::PDF) {
      if (overflow_isolates > 0) {
      } else if (overflow_embeddings > 0) {
        --overflow_embeddings;
      } else if (!stack.back().isolate && stack.size() >= 2) {
        stack.pop_back();
      }
    } else if (c == Class::B) {
      level[i] = para;
    } else if (c != Class::BN) {
      level[i] = stack.back().level;
      if (stack.back().override_ != Class::ON) k[i] = stack.back().override_;
    }
  }

  // X9: the kept characters; X10 and BD7: level runs over them.
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < n; ++i) {
    if (!is_removed(initial[i])) kept.push_back(i);
  }
  std::vector<std::vector<std::size_t>> runs;
  for (std::size_t j = 0; j < kept.size(); ++j) {
    // Compares with the previous kept character, so removed ones never split a run.
    if (j == 0 || level[kept[j]] != level[kept[j - 1]]) runs.emplace_back();
    runs.back().push_back(kept[j]);
  }
  // BD9: matching PDIs.
  std::vector<std::optional<std::size_t>> matching(n);
  std::vector<bool> is_matching_pdi(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (!is_initiator(initial[i])) continue;
    int depth = 0;
    for (std::size_t j = i + 1; j < n; ++j) {
      if (is_initiator(initial[j])) ++depth;
      if (initial[j] == Class::PDI) {
        if (depth == 0) {
          matching[i] = j;
          is_matching_pdi[j] = true;
          break;
        }
        --depth;
      }
    }
  }
  // BD13: isolating run sequences.
  std::vector<std::vector<std::size_t>> sequences;
  for (const auto& run : runs) {
    // This run is appended to the sequence of its initiator below; starting one here would resolve
    // it twice.
    if (is_matching_pdi[run.front()]) continue;
    std::vector<std::size_t> seq = run;
    while (is_initiator(initial[seq.back()]) && matching[seq.back()]) {
      const std::size_t pdi = *matching[seq.back()];
      auto next = std::find_if(runs.begin(), runs.end(), [&](const auto& r) { return r.front() == pdi; });
      if (next == runs.end()) break;
      seq.insert(seq.end(), next->begin(), next->end());
    }
    sequences.push_back(seq);
  }

  for (const auto& seq : sequences) {
    const int seq_level = level[seq.front()];
    // Neighbours are looked up in kept, not in the sequence: the text just before a sequence may
    // belong to another one.
    const auto before = std::find(kept.begin(), kept.end(), seq.front());
    const int prev_level = before == kept.begin() ? para : level[*(before - 1)];
    const auto after = std::find(kept.begin(), kept.end(), seq.back()) + 1;
    // A sequence ending in an isolate initiator is compared with the paragraph level, not with the
    // isolate's content after it.
    const int next_level = (after == kept.end() || is_initiator(initial[seq.back()])) ? para : level[*after];
    const Class sos = dir(std::max(seq_level, prev_level));
    const Class eos = dir(std::max(seq_level, next_level));
    const std::size_t m = seq.size();
    // Returns a reference into k, so writes by sequence position change the paragraph's classes.
    auto t = [&](std::size_t j) -> Class& { return k[seq[j]]; };

    // W2: EN after AL (searching back to sos) is AN.
    for (std::size_t j = 0; j < m; ++j) {
      if (t(j) != Class::EN) continue;
      Class strong = sos;
      for (std::size_t q = j; q-- > 0;) {
        if (t(q) == Class::L || t(q) == Class::R || t(q) == Class::AL) {
          strong = t(q);
          break;
        }
      }
      // Must come before W3, which turns AL into R and would hide the difference.
      if (strong == Class::AL) t(j) = Class::AN;
    }
    // W3.
    for (std::size_t j = 0; j < m; ++j) {
      if (t(j) == Class::AL) t(j) = Class::R;
    }
    // W4.
    for (std::size_t j = 1; j + 1 < m; ++j) {
      // Only a single separator between two numbers changes: EN CS EN becomes three ENs, while EN
      // CS CS EN stays, as each CS has another CS beside it.
      if (t(j) == Class::ES && t(j - 1) == Class::EN && t(j + 1) == Class::EN) t(j) = Class::EN;
      if (t(j) == Class::CS && t(j - 1) == Class::EN && t(j + 1) == Class::EN) t(j) = Class::EN;
      if (t(j) == Class::CS && t(j - 1) == Class::AN && t(j + 1) == Class::AN) t(j) = Class::AN;
    }
    // W5.
    for (std::size_t j = 0; j < m; ++j) {
      if (t(j) != Class::ET) continue;
      std::size_t e = j;
      while (e < m && t(e) == Class::ET) ++e;
      const bool adjacent = (j > 0 && t(j - 1) == Class::EN) || (e < m && t(e) == Class::EN);
      if (adjacent) {
        for (std::size_t q = j; q < e; ++q) t(q) = Class::EN;
      }
      // Position e holds no ET, so the loop's increment may skip it.
      j = e;
    }
    // W6.
    for (std::size_t j = 0; j < m; ++j) {
      if (t(j) == Class::ES || t(j) == Class::ET || t(j) == Class::CS) t(j) = Class::ON;
    }
    // W7.
    for (std::size_t j = 0; j < m; ++j) {
      if (t(j) != Class::EN) continue;
      Class strong = sos;
      for (std::size_t q = j; q-- > 0;) {
        if (t(q) == Class::L || t(q) == Class::R) {
          strong = t(q);
          break;
        }
      }
      // Runs after W5, so terminators that became EN turn into L together with their number.
      if (strong == Class::L) t(j) = Class::L;
    }

    // BD16 and N0.
    const Class e = dir(seq_level);
    const Class opposite = e == Class::L ? Class::R : Class::L;
    struct Pair {
      std::size_t open, close;
    };
    std::vector<Pair> pairs;
    std::vector<std::pair<std::size_t, std::uint32_t>> openers;
    for (std::size_t j = 0; j < m; ++j) {
      // Brackets that an override made L or R are no longer ON and do not pair.
      if (t(j) != Class::ON) continue;
      const auto b = bidi::lookup_bracket(codes[start + seq[j]]);
      if (!b) continue;
      if (b->kind == bidi::BracketKind::Opening) {
        // A 64th open bracket ends the search; pairs found so far are still resolved.
        if (openers.size() == 63) break;
        openers.push_back({j, b->key});
      } else {
        for (std::size_t s = openers.size(); s-- > 0;) {
          if (openers[s].second == b->key) {
            pairs.push_back({openers[s].first, j});
            // Drops the matched opener and any unmatched ones above it: in ( [ ) ] the round pair
            // matches, and the later ] finds nothing.
            openers.resize(s);
            break;
          }
        }
      }
    }
    // Pairs were collected in closing order. Resolving by opener lets an outer pair's new class
    // serve as context for the pairs inside it.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.open < b.open; });
    const auto strong_of = [](Class c) { return (c == Class::EN || c == Class::AN) ? Class::R : c; };
    for (const Pair& p : pairs) {
      bool found_e = false, found_opposite = false;
      for (std::size_t j = p.open + 1; j < p.close; ++j) {
        const Class c = strong_of(t(j));
        if (c == e) found_e = true;
        if (c == opposite) found_opposite = true;
      }
      std::optional<Class> set;
      if (found_e) {
        set = e;
      } else if (found_opposite) {
        Class context = sos;
        for (std::size_t q = p.open; q-- > 0;) {
          const Class c = strong_of(t(q));
          if (c == Class::L || c == Class::R) {
            context = c;
            break;
          }
        }
        // Only the opposite direction was found inside, so the text before decides. With e = R,
        // a(b) makes the brackets L, but (b) at the start with sos R makes them R. With no strong
        // class inside, set stays empty and the brackets are left to N1 and N2.
        set = context == opposite ? opposite : e;
      }
      if (set) {
        t(p.open) = *set;
        t(p.close) = *set;
      }
    }

    // N1 and N2.
    for (std::size_t j = 0; j < m; ++j) {
      if (!is_ni(t(j))) continue;
      std::size_t stop = j;
      while (stop < m && is_ni(t(stop))) ++stop;
      // Numbers count as R here, so neutrals between R and EN become R.
      const Class before_class = j == 0 ? sos : strong_of(t(j - 1));
      const Class after_class = stop == m ? eos : strong_of(t(stop));
      const Class resolved = before_class == after_class && (before_class == Class::L || before_class == Class::R)
                                 ? before_class
                                 : e;
      for (std::size_t q = j; q < stop; ++q) t(q) = resolved;
      j = stop;
    }
  }

  // I1 and I2.
  for (std::size_t i : kept) {
    // At an even level R rises by 1 and numbers by 2; at an odd level everything but R rises by 1.
    // From the explicit limit of 125 the highest result is 126.
    if (level[i] % 2 == 0) {
      if (k[i] == Class::R) level[i] += 1;
      if (k[i] == Class::AN || k[i] == Class::EN) level[i] += 2;
    } else if (k[i] == Class::L || k[i] == Class::EN || k[i] == Class::AN) {
      level[i] += 1;
    }
  }
  // Removed characters follow the character before them.
  for (std::size_t i = 0; i < n; ++i) {
    if (is_removed(initial[i])) level[i] = i == 0 ? para : level[i - 1];
  }

  // L1, the whole paragraph being one line.
  std::vector<bool> reset(n, false);
  const auto trailing = [&](Class c) { return c == Class::WS || is_initiator(c) || c == Class::PDI || is_removed(c); };
  for (std::size_t i = 0; i <= n; ++i) {
    if (i == n || initial[i] == Class::S || initial[i] == Class::B) {
      if (i < n) reset[i] = true;
      // Uses the initial classes, so whitespace under an override is still reset. The walk back
      // ends at the first character that is not trailing.
      for (std::size_t q = i; q-- > 0 && trailing(initial[q]);) reset[q] = true;
    }
  }
  std::vector<int> line(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (reset[i]) {
      line[i] = para;
    } else if (is_removed(initial[i])) {
      // Copies from line, not level, so a removed character after a reset one follows it to the
      // paragraph level.
      line[i] = i == 0 ? para : line[i - 1];
    } else {
      line[i] = level[i];
    }
  }
  // L2, character by character.
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  // 127 lies above any level reached here, so the first character always lowers it.
  int highest = 0, lowest = 127;
  for (int l : line) {
    highest = std::max(highest, l);
    lowest = std::min(lowest, l);
  }
  // lowest | 1 is the lowest odd level at or above the minimum: 0 and 1 give 1, 2 gives 3. A line
  // wholly at level 0 is never reversed.
  for (int l = highest; l >= (lowest | 1); --l) {
    for (std::size_t i = 0; i < n;) {
      if (line[order[i]] < l) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < n && line[order[j]] >= l) ++j;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  for (std::size_t i = 0; i < n; ++i) out.levels.push_back(line[i]);
  // order holds positions within the paragraph; adding start makes them indices into the whole
  // text.
  for (std::size_t i : order) out.order.push_back(static_cast<int>(start + i));
}

}  // namespace

ReferenceBidi reference_bidi(const std::u32string& codes) {
  ReferenceBidi out;
  std::vector<Class> classes;
  for (char32_t c : codes) classes.push_back(static_cast<Class>(bidi::class_of(c)));
  std::size_t start = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (classes[i] == Class::B) {
      // The B belongs to the paragraph it ends.
      resolve_paragraph(codes, classes, start, i + 1, out);
      start = i + 1;
    }
  }
  // Handles a last paragraph without a B. Text that ends in B adds no empty paragraph, and empty
  // text yields no paragraphs.
  if (start < codes.size()) resolve_paragraph(codes, classes, start, codes.size(), out);
  return out;
}

}  // namespace glyphmend::testing
