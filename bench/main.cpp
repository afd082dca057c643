// The benchmarks' entry point: an application object for the window benchmarks (on the offscreen
// platform unless another is asked for), and a report that ends with the ratios to the floors.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Console output as usual, then each benchmark that has a floor quoted as a multiple of it.
class MitVerhaeltnissen : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                zeiten_[run.run_name.function_name] = run.real_accumulated_time / run.iterations;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const std::pair<const char*, const char*> paare[] = {{"BM_zeichnen", "BM_Bildboden"}};
        for (const auto& [messung, boden] : paare) {
            if (zeiten_.count(messung) != 0 && zeiten_.count(boden) != 0) {
                std::printf("%s = %.2f x %s\n", messung, zeiten_[messung] / zeiten_[boden], boden);
            }
        }
    }

private:
    std::map<std::string, double> zeiten_;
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
    MitVerhaeltnissen bericht;
    benchmark::RunSpecifiedBenchmarks(&bericht);
    benchmark::Shutdown();
    return 0;
}
