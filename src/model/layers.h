#pragma once

// The program's layers, each a namespace of its own, named here so that the code outside
// them (main(), the tests, the benchmarks and the tools) can take their names in.
namespace orvanta::model {
}
namespace orvanta::css {
}
namespace orvanta::format {
}
namespace orvanta::specimen {
}
namespace orvanta::commands {
}
namespace orvanta::platform {
}
namespace orvanta::ui {
}
namespace orvanta::cli {
}
