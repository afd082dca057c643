// The benchmarks' entry point: an application object for the window benchmarks (on the offscreen
// platform unless another is asked for), and a report that ends with the ratios to the floors.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <iomanip>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The display that --benchmark_format and --benchmark_color ask for. On the console it ends with
// a line for each counter named x_FLOOR: the benchmark's time as a multiple of that floor's.
class MitVerhaeltnissen : public benchmark::BenchmarkReporter {
public:
    explicit MitVerhaeltnissen(benchmark::BenchmarkReporter& anzeige)
        : anzeige_(anzeige),
          konsole_(dynamic_cast<benchmark::ConsoleReporter*>(&anzeige) != nullptr) {}

    bool ReportContext(const Context& context) override { return anzeige_.ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions, the mean comes after the single runs and stands for them.
            if (run.run_type != Run::RT_Iteration && run.aggregate_name != "mean") {
                continue;
            }
            for (const auto& [name, zaehler] : run.counters) {
                if (name.starts_with("x_")) {
                    verhaeltnisse_[{run.run_name.function_name, name.substr(2)}] = zaehler.value;
                }
            }
        }
        anzeige_.ReportRuns(runs);
    }

    void Finalize() override {
        anzeige_.Finalize();
        if (!konsole_) {
            return;
        }
        std::ostream& aus = anzeige_.GetOutputStream();
        for (const auto& [paar, wert] : verhaeltnisse_) {
            aus << paar.first << " = " << std::fixed << std::setprecision(2) << wert << " x "
                << paar.second << '\n';
        }
    }

private:
    benchmark::BenchmarkReporter& anzeige_;
    const bool konsole_;
    std::map<std::pair<std::string, std::string>, double> verhaeltnisse_;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication anwendung(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The library owns the display it makes; the file of --benchmark_out it makes and fills alone.
    MitVerhaeltnissen bericht(*benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&bericht);
    benchmark::Shutdown();
    return 0;
}
