// export_check LIBRARY LIST: the dynamic symbols LIBRARY defines must be
// exactly the names in LIST, one a line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

// Exits 0 when both sets agree, 1 when they differ, and 2 on a wrong argument count or when nm
// cannot be run or fails.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: export_check LIBRARY LIST\n";
        return 2;
    }
    std::set<std::string> wanted;
    std::ifstream list(argv[2]);
    for (std::string line; std::getline(list, line);) {
        // Blank lines are skipped, and the set makes order and duplicates irrelevant.
        if (!line.empty()) wanted.insert(line);
    }
    const std::string command = std::string("nm -D --defined-only ") + argv[1];
    std::FILE* nm = popen(command.c_str(), "r");
    if (!nm) return 2;
    std::set<std::string> exported;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, nm)) {
        std::istringstream fields(buffer);
        std::string address, kind, name;
        // A line such as "0000000000001139 T init_ivec" yields init_ivec; lines with fewer than
        // three fields are passed over.
        if (fields >> address >> kind >> name) exported.insert(name);
    }
    // Without this, output cut short by a failing nm would be reported as missing symbols.
    if (pclose(nm) != 0) return 2;

    int missing = 0, extra = 0;
    for (const auto& n : wanted) {
        if (!exported.count(n)) std::cout << "missing: " << n << "\n", ++missing;
    }
    for (const auto& n : exported) {
        if (!wanted.count(n)) std::cout << "extra: " << n << "\n", ++extra;
    }
    std::cout << argv[1] << ": " << exported.size() << " exported, " << wanted.size() << " listed, "
              << missing << " missing, " << extra << " extra\n";
    return missing + extra == 0 ? 0 : 1;
}
