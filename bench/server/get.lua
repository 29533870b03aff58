-- wrk script for bench/server/run.sh: plain GETs, with the figures on one line.
function done(summary, latency, requests)
  io.write(string.format("RESULT_WRK requests=%d seconds=%.2f rps=%.0f p50_ms=%.2f p99_ms=%.2f max_ms=%.2f\n",
    summary.requests, summary.duration / 1e6, summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000))
end
