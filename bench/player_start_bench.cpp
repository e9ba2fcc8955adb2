// From the press of "播放" to the video's first advancing frame, on each kind of player page of
// the test bed (tests/players), against a bare QWebEngineView that may play without a gesture
// and loads the same page, then fills the same input and clicks the same link as soon as the
// page has loaded (and, on the late page, as soon as they are there). The page itself notes
// when its video's time first went above zero (pages/player-state.js); a run counts once the
// time has gone on from there. Each iteration measures both, each going first every other time.
// Counters: "qinghe_ms", "bare_ms", "added_ms" (qinghe less bare). Run it with a display or
// with QT_QPA_PLATFORM=offscreen, and as root with QTWEBENGINE_DISABLE_SANDBOX=1.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/app_test_helpers.h"
#include "app/application.h"
#include "app/browser_box.h"
#include "demo/demo_site.h"
#include "paired_runs.h"
#include "player_bench.h"
#include "players/player_bed.h"
#include "players/player_state.h"
#include "support/scripted_dialogs.h"
#include "support/web_wait.h"

namespace {

using testing_support::PlayerPage;

constexpr int kPlayTimeoutMs = 30000;
constexpr double kAdvancedSeconds = 0.3;
// The browser box's size in the main window's design layout.
constexpr int kBoxWidth = 898;
constexpr int kBoxHeight = 542;

testing_support::PlayerBed* bed = nullptr;
demo::DemoSite* site = nullptr;

// Milliseconds from `pressedAt` (Date.now() terms) to the page's first frame, once its video
// has gone on from there; nullopt when it did not within the time.
std::optional<double> WaitForFirstFrame(QWebEnginePage* page, qint64 pressedAt) {
  double firstFrameAt = 0;
  const bool advanced = testing_support::WaitUntil(
      [&] {
        const QJsonObject state = testing_support::ReadPlayerState(page);
        firstFrameAt = state.value(QStringLiteral("firstFrameAt")).toDouble();
        return firstFrameAt > 0 &&
               state.value(QStringLiteral("time")).toDouble() > kAdvancedSeconds;
      },
      kPlayTimeoutMs);
  if (!advanced) return std::nullopt;
  return firstFrameAt - static_cast<double>(pressedAt);
}

std::optional<double> ProgramRun(const PlayerPage& kind) {
  platform::Sites sites = site->Sites();
  for (text::Text& address : sites.corePageAddress)
    address = bed->PageAddress(kind);
  QTemporaryDir directory;
  app::FileLocations files{directory.path().toStdString(),
                           directory.path().toStdString() + "/record.dcb"};
  testing_support::ScriptedDialogs dialogs;
  app::Application application(sites, &dialogs, nullptr, files);
  application.Start();
  if (!app::WaitForStartup(application)) return std::nullopt;
  app::MainWindow& main = application.Main();
  main.AddressBox()->setText(QString::fromStdString(bed->MediaLink(kind)));
  const qint64 pressedAt = QDateTime::currentMSecsSinceEpoch();
  main.PlayButton()->click();
  return WaitForFirstFrame(main.Browser()->page(), pressedAt);
}

std::optional<double> BareRun(const PlayerPage& kind) {
  QWebEngineView view;
  view.settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  view.resize(kBoxWidth, kBoxHeight);
  view.show();
  const QString fill = QStringLiteral(
                           "(function fill() { var input = document.getElementById('u');"
                           " var link = document.querySelector('a.play-button');"
                           " if (!input || !link) { setTimeout(fill, 10); return; }"
                           " input.value = '%1'; link.click(); })()")
                           .arg(QString::fromStdString(bed->MediaLink(kind)));
  const QUrl address(QString::fromStdString(bed->PageAddress(kind)));
  QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&](bool ok) {
    if (ok && view.url() == address) view.page()->runJavaScript(fill);
  });
  const qint64 pressedAt = QDateTime::currentMSecsSinceEpoch();
  view.setUrl(address);
  return WaitForFirstFrame(view.page(), pressedAt);
}

void BM_PressToFirstFrame(benchmark::State& state, const PlayerPage* kind) {
  // Once each before measuring: the disk cache is warm, the engine's processes are up.
  if (!ProgramRun(*kind) || !BareRun(*kind)) {
    state.SkipWithError("the page did not play once before measuring");
    return;
  }
  double qingheTotal = 0;
  double bareTotal = 0;
  bool qingheFirst = true;
  for (auto _ : state) {
    const auto [ours, theirs] = bench::RunBoth(
        qingheFirst, [&] { return ProgramRun(*kind); }, [&] { return BareRun(*kind); });
    if (!ours || !theirs) {
      state.SkipWithError(!ours ? "the program did not play the page"
                                : "the bare view did not play the page");
      break;
    }
    state.SetIterationTime(*ours / 1000.0);
    qingheTotal += *ours;
    bareTotal += *theirs;
  }
  const double runs = static_cast<double>(state.iterations());
  if (runs == 0 || bareTotal == 0) return;
  state.counters["qinghe_ms"] = qingheTotal / runs;
  state.counters["bare_ms"] = bareTotal / runs;
  state.counters["added_ms"] = (qingheTotal - bareTotal) / runs;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qt(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  testing_support::PlayerBed players(QINGHE_PLAYERS_DIR, QINGHE_PLAYER_MEDIA_DIR);
  demo::DemoSite demoSite;
  if (!bench::PrepareBedAndSite(players, demoSite)) return 1;
  bed = &players;
  site = &demoSite;
  for (const PlayerPage& kind : testing_support::kPlayerPages) {
    benchmark::RegisterBenchmark((std::string("BM_PressToFirstFrame/") + kind.name).c_str(),
                                 BM_PressToFirstFrame, &kind)
        ->UseManualTime()
        ->Iterations(4)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
