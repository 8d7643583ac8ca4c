#pragma once

class QWidget;

namespace tavrio {

namespace task_style_mockup {

// Alternative looks of the task pages, drawn from fixed sample data; each
// call builds a new, inert view.
QWidget *buildStyleCardTaskInfo();
QWidget *buildStyleMinimalTaskInfo();
QWidget *buildStyleDashboardTaskNode();
QWidget *buildStyleNeuTimer();
QWidget *buildStyleDenseTaskList();

} // namespace task_style_mockup

// Registers the five styles above; they close the component listing.
void registerTaskDetailRedesigns();

} // namespace tavrio
