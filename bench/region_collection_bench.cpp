// A region collection over 200 listing pages of the demo site's large catalogue, with the
// real page fetch and the pending-event processing after every entry, against a plain fetch
// of the same 200 pages. The collection is the catalogue window's own handler over a view whose
// event processing is the application's: for each page it fetches and cuts the entries, and
// for each entry reads the region box, puts a kept row on top of the list and lets the
// application process its events.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_handlers.h"
#include "catalogue/catalogue_view.h"
#include "catalogue/categories.h"
#include "catalogue/title_rows.h"
#include "demo/demo_site.h"
#include "net/page_fetch.h"
#include "platform/dialogs.h"
#include "platform/waits.h"
#include "qt_events.h"

namespace {

constexpr int kPages = 200;
constexpr int kFilmTab = 0;
// Korean titles are about two in nine, so 200 pages stay below the list's 999-row stop.
constexpr char kRegion[] = "韩国";

demo::DemoSite* site = nullptr;

std::string CatalogueBase() {
  return site->Sites().catalogueBase;
}

std::size_t FetchAllPages(net::PageFetch& fetch, const std::string& base) {
  std::size_t bytes = 0;
  for (int page = 1; page <= kPages; ++page) {
    const std::string body = fetch.Fetch(catalogue::CategoryUrl(base, kFilmTab, page));
    bytes += body.size();
    benchmark::DoNotOptimize(body);
  }
  return bytes;
}

// The catalogue window's controls as the collection uses them. A list control puts a row on
// top without moving the others, hence the deque.
class BenchView final : public catalogue::CatalogueView {
 public:
  explicit BenchView(std::string regionBox) : regionBox_(std::move(regionBox)) {}

  int CurrentTab() override { return kFilmTab; }
  int TitleRowCount() override { return static_cast<int>(titles_.size()); }
  void ClearTitleRows() override { titles_.clear(); }
  void InsertTitleRow(int position, const catalogue::TitleRow& row) override {
    titles_.insert(titles_.begin() + position, row);
  }
  std::optional<catalogue::TitleRow> SelectedTitleRow() override { return std::nullopt; }
  std::vector<text::Text> ResourceRows() override { return {}; }
  void SetResourceRows(const std::vector<text::Text>&) override {}
  void InsertResourceRow(int, std::string_view) override {}
  void DeleteResourceRow(int) override {}
  std::optional<int> SelectedResourceRow() override { return std::nullopt; }
  text::Text RegionBoxText() override { return regionBox_; }
  void SetRegionBoxText(std::string_view text) override { regionBox_ = text; }
  void SetRegionBoxEnabled(bool) override {}
  bool RegionSwitchChecked() override { return true; }
  void SetRegionSwitchChecked(bool) override {}
  bool DoubleResourcesChecked() override { return false; }
  void SetDoubleResourcesChecked(bool) override {}
  text::Text SearchBoxText() override { return {}; }
  void ShowCollectionProgress(std::string_view) override {}
  void SetIntroductionText(std::string_view) override {}
  void SetPosterBytes(const std::string&) override {}
  void ProcessPendingEvents() override { bench::ProcessPendingEvents(); }

  std::size_t Rows() const { return titles_.size(); }

 private:
  std::string regionBox_;
  std::deque<catalogue::TitleRow> titles_;
};

class NoHost final : public catalogue::CatalogueHost {
 public:
  bool IsLoggedIn() override { return false; }
  bool ProgramEnding() override { return false; }
  void PlayLink(const text::Text&) override {}
  void AddSavedEntry(const text::Text&, const text::Text&) override {}
  void ShowSavedListWindow() override {}
  void SetVisualStyleMode(int) override {}
  void RestoreMainLayout() override {}
};

// The collection's closing "已获取此地区所有" is answered at once.
class SilentDialogs final : public platform::Dialogs {
 public:
  platform::Answer ShowMessage(std::string_view, int, std::string_view) override {
    return platform::Answer::kOk;
  }
  std::optional<text::Text> AskText(std::string_view, std::string_view) override {
    return std::nullopt;
  }
};

class NoWaits final : public platform::Waits {
 public:
  void WaitProcessingEvents(int) override {}
};

// The catalogue is hundreds of pages long; the pages after the measured ones come back empty,
// as past a category's last page, which ends the collection.
class FirstPagesFetch final : public net::PageFetch {
 public:
  explicit FirstPagesFetch(net::PageFetch& fetch) : fetch_(fetch) {}
  std::string Fetch(std::string_view url) override {
    if (fetched_ >= kPages) return {};
    ++fetched_;
    return fetch_.Fetch(url);
  }

 private:
  net::PageFetch& fetch_;
  int fetched_ = 0;
};

// The window's own region collection handler over the first 200 pages; the rows it kept.
std::size_t CollectRegion(net::PageFetch& fetch, const std::string& base,
                          const std::string& regionBox) {
  BenchView view(regionBox);
  NoHost host;
  SilentDialogs dialogs;
  NoWaits waits;
  FirstPagesFetch firstPages(fetch);
  catalogue::CatalogueHandlers handlers(view, host, firstPages, dialogs, waits, {base, {}});
  handlers.CollectRegion();
  return view.Rows();
}

void BM_PlainFetch(benchmark::State& state) {
  net::CurlPageFetch fetch;
  const std::string base = CatalogueBase();
  std::size_t bytes = 0;
  for (auto _ : state)
    bytes += FetchAllPages(fetch, base);
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kPages),
                                                 benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_RegionCollection(benchmark::State& state) {
  net::CurlPageFetch fetch;
  const std::string base = CatalogueBase();
  const std::string regionBox = kRegion;
  std::size_t rowsCollected = 0;
  for (auto _ : state)
    rowsCollected = CollectRegion(fetch, base, regionBox);
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kPages),
                                                 benchmark::Counter::kIsRate);
  state.counters["rows"] = static_cast<double>(rowsCollected);
}

// <chrono> cannot be compiled with a GBK execution character set, so the clock is read here.
double NowSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The two passes in turn, so that both see the same load on a shared machine: the counter
// "ratio" is the collection's page rate over the plain fetch's.
void BM_CollectionAgainstPlainFetch(benchmark::State& state) {
  net::CurlPageFetch fetch;
  const std::string base = CatalogueBase();
  const std::string regionBox = kRegion;
  double plain = 0;
  double collection = 0;
  bool plainFirst = true;
  const auto timePlain = [&] {
    const double start = NowSeconds();
    FetchAllPages(fetch, base);
    plain += NowSeconds() - start;
  };
  const auto timeCollection = [&] {
    const double start = NowSeconds();
    benchmark::DoNotOptimize(CollectRegion(fetch, base, regionBox));
    collection += NowSeconds() - start;
  };
  // Each goes first every other time, so neither gains from going second.
  for (auto _ : state) {
    if (plainFirst) {
      timePlain();
      timeCollection();
    } else {
      timeCollection();
      timePlain();
    }
    plainFirst = !plainFirst;
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["ratio"] = plain / collection;
  state.counters["plain_ms"] = plain * 1000 / iterations;
  state.counters["collection_ms"] = collection * 1000 / iterations;
}

// The pages fetched once and handed out again, to show what the collection itself costs.
class StoredPages final : public net::PageFetch {
 public:
  explicit StoredPages(const std::string& base) {
    net::CurlPageFetch fetch;
    for (int page = 1; page <= kPages; ++page) {
      const std::string url = catalogue::CategoryUrl(base, kFilmTab, page);
      pages_[url] = fetch.Fetch(url);
    }
  }
  std::string Fetch(std::string_view url) override { return pages_[std::string(url)]; }

 private:
  std::map<std::string, std::string> pages_;
};

void BM_RegionCollectionWithoutNetwork(benchmark::State& state) {
  const std::string base = CatalogueBase();
  StoredPages fetch(base);
  const std::string regionBox = kRegion;
  for (auto _ : state)
    benchmark::DoNotOptimize(CollectRegion(fetch, base, regionBox));
}

BENCHMARK(BM_PlainFetch)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_RegionCollection)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_RegionCollectionWithoutNetwork)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectionAgainstPlainFetch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  bench::EventApplication application(argc, argv);
  demo::DemoSite large(demo::CatalogueSize::kLarge);
  if (!large.Start()) {
    std::fprintf(stderr, "region_collection_bench: cannot start the demo site\n");
    return 1;
  }
  site = &large;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  site = nullptr;
  return 0;
}
