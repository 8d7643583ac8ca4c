CREATE TABLE zolt_note (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  title TEXT,
  tags TEXT,
  noteType TEXT,
  noteContent TEXT,
  textContent TEXT,
  previewContent TEXT,
  top INTEGER DEFAULT 0,
  favorite INTEGER DEFAULT 0,
  images TEXT,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  serverMergeTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE sqlite_sequence(name,seq);
CREATE TABLE zolt_note_record (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  noteId TEXT NOT NULL,
  noteType TEXT,
  tags TEXT,
  noteContent TEXT,
  textContent TEXT,
  title TEXT,
  images TEXT,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  FOREIGN KEY (noteId) REFERENCES zolt_note(uuid)
);
CREATE TABLE zolt_note_share (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  noteId TEXT NOT NULL,
  isPublic INTEGER DEFAULT 0,
  password TEXT,
  readCount INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE zolt_task (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  name TEXT,
  description TEXT,
  tags TEXT,
  difficulty INTEGER,
  urgency INTEGER,
  importance INTEGER,
  estimatedTime INTEGER,
  actualTime INTEGER,
  relationTask TEXT,
  relationPlan TEXT,
  isCompleted INTEGER DEFAULT 0,
  completeDate INTEGER,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE zolt_task_node (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  taskId TEXT,
  puuid TEXT,
  orderIndex INTEGER,
  name TEXT,
  description TEXT,
  difficulty INTEGER,
  estimatedTime INTEGER,
  actualTime INTEGER,
  isCompleted INTEGER DEFAULT 0,
  completeDate INTEGER,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  FOREIGN KEY (taskId) REFERENCES zolt_task(uuid)
);
CREATE TABLE zolt_task_node_file (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  taskNodeId TEXT,
  fileId TEXT,
  fileName TEXT,
  filePath TEXT,
  fileUrl TEXT,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE zolt_task_node_issue (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  taskNodeId TEXT,
  title TEXT,
  answer TEXT,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE zolt_task_node_link (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  taskNodeId TEXT,
  title TEXT,
  type TEXT,
  link TEXT,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE zolt_task_node_record (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  taskId TEXT,
  taskNodeId TEXT,
  eventType TEXT,
  eventTime INTEGER,
  eventData TEXT,
  eventSource TEXT,
  actualTime INTEGER,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE zolt_task_node_note (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  taskNodeId TEXT NOT NULL,
  recordId TEXT,
  textContent TEXT,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  FOREIGN KEY (taskNodeId) REFERENCES zolt_task_node(uuid)
);
CREATE TABLE zolt_task_node_note_record (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  type TEXT,
  fileId TEXT,
  taskNodeId TEXT,
  content TEXT,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE zolt_doc_repository (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  title TEXT,
  tags TEXT,
  author TEXT,
  cover TEXT,
  docId TEXT,
  docType TEXT,
  description TEXT,
  category TEXT,
  top INTEGER DEFAULT 0,
  favorite INTEGER DEFAULT 0,
  gitUrl TEXT,
  gitWebUrl TEXT,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE zolt_doc_group (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  title TEXT,
  docRepoId TEXT NOT NULL,
  orderIndex INTEGER,
  description TEXT,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  FOREIGN KEY (docRepoId) REFERENCES zolt_doc_repository(uuid)
);
CREATE TABLE zolt_doc_node (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  docRepoId TEXT,
  docGroupId TEXT,
  orderIndex INTEGER,
  puuid TEXT,
  title TEXT,
  tags TEXT,
  docType TEXT,
  fileName TEXT,
  filePath TEXT,
  docNodeType TEXT,
  docNodeContent TEXT,
  textContent TEXT,
  previewContent TEXT,
  top INTEGER DEFAULT 0,
  favorite INTEGER DEFAULT 0,
  images TEXT,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  FOREIGN KEY (docRepoId) REFERENCES zolt_doc_repository(uuid),
  FOREIGN KEY (docGroupId) REFERENCES zolt_doc_group(uuid)
);
CREATE TABLE zolt_doc_node_content (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  docNodeId TEXT,
  docRepoId TEXT,
  docGroupId TEXT,
  title TEXT,
  tags TEXT,
  docType TEXT,
  fileName TEXT,
  filePath TEXT,
  docNodeType TEXT,
  docNodeContent TEXT,
  textContent TEXT,
  previewContent TEXT,
  top INTEGER DEFAULT 0,
  favorite INTEGER DEFAULT 0,
  images TEXT,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE zolt_doc_node_content_record (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  docNodeId TEXT,
  docRepoId TEXT,
  docGroupId TEXT,
  docContentId TEXT,
  version TEXT,
  title TEXT,
  tags TEXT,
  docType TEXT,
  fileName TEXT,
  filePath TEXT,
  docNodeType TEXT,
  docNodeContent TEXT,
  textContent TEXT,
  previewContent TEXT,
  top INTEGER DEFAULT 0,
  favorite INTEGER DEFAULT 0,
  images TEXT,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE zolt_doc_node_record_record (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  docNodeId TEXT,
  docRepoId TEXT,
  docGroupId TEXT,
  orderIndex INTEGER,
  version TEXT,
  puuid TEXT,
  title TEXT,
  tags TEXT,
  docType TEXT,
  fileName TEXT,
  filePath TEXT,
  docNodeType TEXT,
  docNodeContent TEXT,
  textContent TEXT,
  previewContent TEXT,
  top INTEGER DEFAULT 0,
  favorite INTEGER DEFAULT 0,
  images TEXT,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE ai_chat_session (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  title TEXT,
  model TEXT,
  createdOn INTEGER NOT NULL,
  modifiedOn INTEGER NOT NULL,
  deleted INTEGER DEFAULT 0,
  deleteTime INTEGER,
  deleteBy TEXT,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE ai_chat_message (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  sessionUuid TEXT NOT NULL,
  role TEXT NOT NULL,
  type TEXT NOT NULL,
  content TEXT,
  functionName TEXT,
  functionArguments TEXT,
  functionResult TEXT,
  metadata TEXT,
  createdOn INTEGER NOT NULL,
  deleted INTEGER DEFAULT 0
);
CREATE TABLE ai_generated_file (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  sessionUuid TEXT NOT NULL,
  messageUuid TEXT,
  fileName TEXT NOT NULL,
  filePath TEXT,
  fileType TEXT,
  fileSize INTEGER,
  content TEXT,
  createdOn INTEGER NOT NULL,
  deleted INTEGER DEFAULT 0
);
CREATE TABLE ai_provider_config (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  name TEXT NOT NULL DEFAULT '未命名配置',
  providerType TEXT NOT NULL,
  apiKey TEXT NOT NULL,
  baseUrl TEXT,
  model TEXT,
  extraConfig TEXT,
  isSelected INTEGER DEFAULT 0,
  createdOn INTEGER NOT NULL,
  modifiedOn INTEGER NOT NULL,
  deleted INTEGER DEFAULT 0
);
CREATE TABLE system_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  spaceId TEXT NOT NULL,
  level TEXT NOT NULL,
  message TEXT NOT NULL,
  stackTrace TEXT,
  module TEXT,
  timestamp INTEGER NOT NULL,
  extra TEXT,
  deleted INTEGER DEFAULT 0,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE ai_employee (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  spaceId TEXT,
  name TEXT NOT NULL,
  avatar TEXT,
  role TEXT NOT NULL DEFAULT 'assistant',
  status TEXT NOT NULL DEFAULT 'active',
  description TEXT,
  personality TEXT,
  systemPrompt TEXT,
  provider TEXT,
  model TEXT,
  apiKey TEXT,
  apiBaseUrl TEXT,
  modelConfig TEXT,
  enableTools INTEGER NOT NULL DEFAULT 1,
  enableMcp INTEGER NOT NULL DEFAULT 0,
  mcpConfig TEXT,
  maxContextLength INTEGER DEFAULT 128000,
  autoApprove INTEGER NOT NULL DEFAULT 0,
  totalSessions INTEGER NOT NULL DEFAULT 0,
  totalMessages INTEGER NOT NULL DEFAULT 0,
  totalTokens INTEGER NOT NULL DEFAULT 0,
  sortOrder INTEGER NOT NULL DEFAULT 0,
  isPinned INTEGER NOT NULL DEFAULT 0,
  tags TEXT,
  deleted INTEGER NOT NULL DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE ai_employee_skill (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  spaceId TEXT,
  employeeUuid TEXT,
  skillName TEXT NOT NULL,
  skillType TEXT NOT NULL DEFAULT 'builtin',
  category TEXT,
  title TEXT,
  description TEXT,
  icon TEXT,
  skillConfig TEXT,
  parametersSchema TEXT,
  examples TEXT,
  isEnabled INTEGER NOT NULL DEFAULT 1,
  requireConfirm INTEGER NOT NULL DEFAULT 0,
  riskLevel TEXT NOT NULL DEFAULT 'low',
  sortOrder INTEGER NOT NULL DEFAULT 0,
  deleted INTEGER NOT NULL DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  UNIQUE(employeeUuid, skillName)
);
CREATE TABLE ai_employee_permission (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  spaceId TEXT,
  employeeUuid TEXT,
  projectUuid TEXT,
  permissionType TEXT NOT NULL,
  permissionName TEXT,
  description TEXT,
  pattern TEXT,
  isAllowed INTEGER NOT NULL DEFAULT 0,
  decisionType TEXT NOT NULL DEFAULT 'allow_once',
  timeRestriction TEXT,
  rateLimit INTEGER,
  maxScope TEXT,
  isEnabled INTEGER NOT NULL DEFAULT 1,
  source TEXT NOT NULL DEFAULT 'manual',
  expireTime INTEGER,
  deleted INTEGER NOT NULL DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE ai_employee_project (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  spaceId TEXT,
  employeeUuid TEXT NOT NULL,
  projectUuid TEXT NOT NULL,
  roleInProject TEXT NOT NULL DEFAULT 'member',
  scope TEXT NOT NULL DEFAULT 'full',
  workPath TEXT,
  skillsOverride TEXT,
  permissionsOverride TEXT,
  projectPrompt TEXT,
  sessionsCount INTEGER NOT NULL DEFAULT 0,
  lastActiveTime INTEGER,
  status TEXT NOT NULL DEFAULT 'active',
  isDefault INTEGER NOT NULL DEFAULT 0,
  deleted INTEGER NOT NULL DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  UNIQUE(employeeUuid, projectUuid)
);
CREATE TABLE ai_employee_note (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  spaceId TEXT,
  employeeUuid TEXT NOT NULL,
  noteUuid TEXT NOT NULL,
  relationType TEXT NOT NULL DEFAULT 'knowledge',
  accessMode TEXT NOT NULL DEFAULT 'read',
  asSkill INTEGER NOT NULL DEFAULT 0,
  skillTitle TEXT,
  skillDescription TEXT,
  isAutoSync INTEGER NOT NULL DEFAULT 0,
  lastSyncTime INTEGER,
  deleted INTEGER NOT NULL DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  UNIQUE(employeeUuid, noteUuid)
);
CREATE TABLE ai_employee_doc (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  spaceId TEXT,
  employeeUuid TEXT NOT NULL,
  docRepoId TEXT,
  docGroupId TEXT,
  docNodeId TEXT,
  relationType TEXT NOT NULL DEFAULT 'knowledge',
  accessMode TEXT NOT NULL DEFAULT 'read',
  asSkill INTEGER NOT NULL DEFAULT 0,
  skillTitle TEXT,
  skillDescription TEXT,
  isAutoSync INTEGER NOT NULL DEFAULT 0,
  lastSyncTime INTEGER,
  deleted INTEGER NOT NULL DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE ai_employee_task (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  spaceId TEXT,
  employeeUuid TEXT NOT NULL,
  taskId TEXT NOT NULL,
  relationType TEXT NOT NULL DEFAULT 'assignee',
  taskRole TEXT NOT NULL DEFAULT 'executor',
  autoExecute INTEGER NOT NULL DEFAULT 0,
  executionMode TEXT NOT NULL DEFAULT 'assisted',
  notifyOn TEXT NOT NULL DEFAULT 'completion',
  subtaskCompleted INTEGER NOT NULL DEFAULT 0,
  subtaskTotal INTEGER NOT NULL DEFAULT 0,
  estimatedMinutes INTEGER,
  actualMinutes INTEGER,
  status TEXT NOT NULL DEFAULT 'active',
  progress INTEGER NOT NULL DEFAULT 0,
  lastActiveTime INTEGER,
  deleted INTEGER NOT NULL DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  UNIQUE(employeeUuid, taskId)
);
CREATE TABLE ai_employee_session (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  spaceId TEXT,
  employeeUuid TEXT NOT NULL,
  projectUuid TEXT,
  title TEXT NOT NULL DEFAULT '新对话',
  summary TEXT,
  contextType TEXT NOT NULL DEFAULT 'none',
  contextEntityId TEXT,
  contextData TEXT,
  temperature REAL,
  maxTokens INTEGER,
  provider_config TEXT,
  inputTokens INTEGER NOT NULL DEFAULT 0,
  outputTokens INTEGER NOT NULL DEFAULT 0,
  totalCost REAL NOT NULL DEFAULT 0.0,
  status TEXT NOT NULL DEFAULT 'active',
  isArchived INTEGER NOT NULL DEFAULT 0,
  isPinned INTEGER NOT NULL DEFAULT 0,
  isStarred INTEGER NOT NULL DEFAULT 0,
  tags TEXT,
  category TEXT,
  firstMessageTime INTEGER,
  lastMessageTime INTEGER,
  messageCount INTEGER NOT NULL DEFAULT 0,
  deleted INTEGER NOT NULL DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE ai_employee_session_message (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  spaceId TEXT,
  sessionUuid TEXT NOT NULL,
  employeeUuid TEXT NOT NULL,
  role TEXT NOT NULL,
  type TEXT NOT NULL DEFAULT 'text',
  content TEXT,
  contentType TEXT NOT NULL DEFAULT 'markdown',
  toolCallId TEXT,
  toolName TEXT,
  toolArguments TEXT,
  toolResult TEXT,
  toolError TEXT,
  toolDuration INTEGER,
  thinkingContent TEXT,
  thinkingSignature TEXT,
  attachments TEXT,
  "references" TEXT,
  metadata TEXT,
  parentMsgUuid TEXT,
  isEdited INTEGER NOT NULL DEFAULT 0,
  editHistory TEXT,
  inputTokens INTEGER,
  outputTokens INTEGER,
  sortOrder INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'completed',
  deleted INTEGER NOT NULL DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE zolt_update_record (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  type TEXT NOT NULL,
  data TEXT NOT NULL,
  createTime TEXT NOT NULL,
  updateTime TEXT NOT NULL,
  status INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE zolt_sync_state_record (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  userId INTEGER NOT NULL,
  serverUrl TEXT NOT NULL,
  type TEXT NOT NULL,
  serverMergeTime INTEGER NOT NULL,
  UNIQUE(userId, serverUrl, type)
);
CREATE TABLE sync_task (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  taskId TEXT UNIQUE NOT NULL,
  type TEXT NOT NULL,
  dataType TEXT,
  operation TEXT NOT NULL,
  targetUuids TEXT NOT NULL DEFAULT '[]',
  status TEXT NOT NULL DEFAULT 'pending',
  progress INTEGER DEFAULT 0,
  errorMessage TEXT,
  retryCount INTEGER DEFAULT 0,
  maxRetryCount INTEGER DEFAULT 3,
  deletable INTEGER DEFAULT 1,
  createdAt INTEGER NOT NULL,
  updatedAt INTEGER NOT NULL,
  completedAt INTEGER
);
CREATE TABLE file_info (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  userId INTEGER,
  fileUuid TEXT,
  fileName TEXT,
  localPath TEXT,
  fileSize INTEGER,
  fileType TEXT,
  sha256 TEXT,
  createTime INTEGER,
  updateTime INTEGER,
  deleted INTEGER DEFAULT 0,
  deleteTime INTEGER,
  createDate INTEGER
);
CREATE TABLE upload_task (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  userId INTEGER,
  fileUuid TEXT,
  uploadType TEXT,
  filePath TEXT,
  fileSize INTEGER,
  uploadProgress INTEGER DEFAULT 0,
  isCompleted INTEGER DEFAULT 0,
  serverUrl TEXT,
  serverDetails TEXT,
  createDate INTEGER,
  updateDate INTEGER
);
CREATE TABLE zolt_file_info (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  name TEXT,
  path TEXT,
  size INTEGER,
  mimeType TEXT,
  hash TEXT,
  usage TEXT,
  associationId TEXT,
  storageType TEXT,
  url TEXT,
  deleted INTEGER DEFAULT 0,
  deletedTime INTEGER,
  deletedBy TEXT,
  createdOn INTEGER,
  createdBy TEXT,
  modifiedOn INTEGER,
  modifiedBy TEXT
);
CREATE TABLE zolt_user (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  email TEXT,
  session TEXT,
  userId INTEGER,
  serverUrl TEXT,
  isLocal INTEGER DEFAULT 0,
  createTime INTEGER,
  updateTime INTEGER
);
CREATE TABLE zolt_link_set (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  title TEXT,
  description TEXT,
  tags TEXT,
  top INTEGER DEFAULT 0,
  favorite INTEGER DEFAULT 0,
  linkCount INTEGER DEFAULT 0,
  noteCount INTEGER DEFAULT 0,
  docCount INTEGER DEFAULT 0,
  docNodeCount INTEGER DEFAULT 0,
  taskCount INTEGER DEFAULT 0,
  taskNodeCount INTEGER DEFAULT 0,
  fileCount INTEGER DEFAULT 0,
  urlCount INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE zolt_link (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  linkSetId TEXT,
  targetUuid TEXT,
  type TEXT,
  title TEXT,
  description TEXT,
  orderIndex INTEGER,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  FOREIGN KEY (linkSetId) REFERENCES zolt_link_set(uuid)
);
CREATE TABLE zolt_tag (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  name TEXT NOT NULL UNIQUE,
  color TEXT,
  icon TEXT,
  description TEXT,
  parentId TEXT,
  sortOrder INTEGER DEFAULT 0,
  useCount INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE zolt_tag_relation (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  tagUuid TEXT NOT NULL,
  targetType TEXT NOT NULL,
  targetId TEXT NOT NULL,
  deleted INTEGER DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createTime INTEGER,
  UNIQUE(tagUuid, targetType, targetId)
);
CREATE TABLE zolt_project (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  spaceId TEXT,
  title TEXT,
  description TEXT,
  workPath TEXT,
  gitUrl TEXT,
  deleted INTEGER NOT NULL DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER
);
CREATE TABLE zolt_project_note (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  projectUuid TEXT NOT NULL,
  noteUuid TEXT NOT NULL,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  FOREIGN KEY (projectUuid) REFERENCES zolt_project(uuid) ON DELETE CASCADE
);
CREATE TABLE zolt_project_task (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  projectUuid TEXT NOT NULL,
  taskUuid TEXT NOT NULL,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  FOREIGN KEY (projectUuid) REFERENCES zolt_project(uuid) ON DELETE CASCADE
);
CREATE TABLE zolt_project_document (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  projectUuid TEXT NOT NULL,
  documentUuid TEXT NOT NULL,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  FOREIGN KEY (projectUuid) REFERENCES zolt_project(uuid) ON DELETE CASCADE
);
CREATE TABLE zolt_project_module (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  projectUuid TEXT NOT NULL,
  title TEXT,
  description TEXT,
  noteUuid TEXT,
  sortOrder INTEGER DEFAULT 0,
  deleted INTEGER NOT NULL DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  FOREIGN KEY (projectUuid) REFERENCES zolt_project(uuid) ON DELETE CASCADE
);
CREATE TABLE zolt_project_skill (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  projectUuid TEXT NOT NULL,
  title TEXT,
  description TEXT,
  skillType TEXT,
  noteUuid TEXT,
  documentUuid TEXT,
  mcpConfig TEXT,
  fileConfig TEXT,
  sortOrder INTEGER DEFAULT 0,
  deleted INTEGER NOT NULL DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  FOREIGN KEY (projectUuid) REFERENCES zolt_project(uuid) ON DELETE CASCADE
);
CREATE TABLE zolt_project_issue (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  projectUuid TEXT NOT NULL,
  title TEXT,
  description TEXT,
  status TEXT DEFAULT 'open',
  priority TEXT DEFAULT 'medium',
  assignee TEXT,
  closeTime INTEGER,
  deleted INTEGER NOT NULL DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  FOREIGN KEY (projectUuid) REFERENCES zolt_project(uuid) ON DELETE CASCADE
);
CREATE TABLE zolt_project_permission (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT UNIQUE NOT NULL,
  userId INTEGER,
  projectUuid TEXT NOT NULL,
  permissionType TEXT NOT NULL,
  permissionConfig TEXT,
  deleted INTEGER NOT NULL DEFAULT 0,
  deleteBy TEXT,
  deleteTime INTEGER,
  createBy TEXT,
  createTime INTEGER,
  updateBy TEXT,
  updateTime INTEGER,
  FOREIGN KEY (projectUuid) REFERENCES zolt_project(uuid) ON DELETE CASCADE
);
CREATE INDEX idx_note_uuid ON zolt_note(uuid);
CREATE INDEX idx_note_userId ON zolt_note(userId);
CREATE INDEX idx_task_uuid ON zolt_task(uuid);
CREATE INDEX idx_task_userId ON zolt_task(userId);
CREATE INDEX idx_task_node_file_uuid ON zolt_task_node_file(uuid);
CREATE INDEX idx_task_node_file_taskNodeId ON zolt_task_node_file(taskNodeId);
CREATE INDEX idx_task_node_issue_uuid ON zolt_task_node_issue(uuid);
CREATE INDEX idx_task_node_issue_taskNodeId ON zolt_task_node_issue(taskNodeId);
CREATE INDEX idx_task_node_link_uuid ON zolt_task_node_link(uuid);
CREATE INDEX idx_task_node_link_taskNodeId ON zolt_task_node_link(taskNodeId);
CREATE INDEX idx_task_node_record_uuid ON zolt_task_node_record(uuid);
CREATE INDEX idx_task_node_record_user_task ON zolt_task_node_record(userId, taskId);
CREATE INDEX idx_task_node_note_uuid ON zolt_task_node_note(uuid);
CREATE INDEX idx_task_node_note_taskNodeId ON zolt_task_node_note(taskNodeId);
CREATE INDEX idx_task_node_note_record_uuid ON zolt_task_node_note_record(uuid);
CREATE INDEX idx_task_node_note_record_taskNodeId ON zolt_task_node_note_record(taskNodeId);
CREATE INDEX idx_doc_node_content_uuid ON zolt_doc_node_content(uuid);
CREATE INDEX idx_doc_node_content_userId ON zolt_doc_node_content(userId);
CREATE INDEX idx_doc_node_content_docNodeId ON zolt_doc_node_content(docNodeId);
CREATE INDEX idx_doc_node_content_record_uuid ON zolt_doc_node_content_record(uuid);
CREATE INDEX idx_doc_node_content_record_docNodeId ON zolt_doc_node_content_record(docNodeId);
CREATE INDEX idx_doc_node_record_record_uuid ON zolt_doc_node_record_record(uuid);
CREATE INDEX idx_doc_node_record_record_docNodeId ON zolt_doc_node_record_record(docNodeId);
CREATE INDEX idx_link_set_uuid ON zolt_link_set(uuid);
CREATE INDEX idx_link_set_userId ON zolt_link_set(userId);
CREATE INDEX idx_link_uuid ON zolt_link(uuid);
CREATE INDEX idx_link_linkSetId ON zolt_link(linkSetId);
CREATE INDEX idx_link_targetUuid ON zolt_link(targetUuid);
CREATE INDEX idx_user_userId ON zolt_user(userId);
CREATE INDEX idx_user_email ON zolt_user(email);
CREATE INDEX idx_note_share_uuid ON zolt_note_share(uuid);
CREATE INDEX idx_note_share_userId ON zolt_note_share(userId);
CREATE INDEX idx_zolt_file_info_uuid ON zolt_file_info(uuid);
CREATE INDEX idx_file_info_userId ON file_info(userId);
CREATE INDEX idx_file_info_fileUuid ON file_info(fileUuid);
CREATE INDEX idx_file_info_fileType ON file_info(fileType);
CREATE INDEX idx_upload_task_userId ON upload_task(userId);
CREATE INDEX idx_upload_task_fileUuid ON upload_task(fileUuid);
CREATE INDEX idx_upload_task_uploadType ON upload_task(uploadType);
CREATE INDEX idx_upload_task_isCompleted ON upload_task(isCompleted);
CREATE INDEX idx_update_record_status ON zolt_update_record(status);
CREATE INDEX idx_update_record_type ON zolt_update_record(type);
CREATE INDEX idx_sync_state_user_server ON zolt_sync_state_record(userId, serverUrl);
CREATE INDEX idx_sync_state_type ON zolt_sync_state_record(type);
CREATE INDEX idx_sync_task_taskId ON sync_task(taskId);
CREATE INDEX idx_sync_task_status ON sync_task(status);
CREATE INDEX idx_sync_task_type ON sync_task(type);
CREATE INDEX idx_sync_task_operation ON sync_task(operation);
CREATE INDEX idx_sync_task_createdAt ON sync_task(createdAt);
CREATE INDEX idx_ai_chat_session_uuid ON ai_chat_session(uuid);
CREATE INDEX idx_ai_chat_session_userId ON ai_chat_session(userId);
CREATE INDEX idx_ai_chat_message_sessionUuid ON ai_chat_message(sessionUuid);
CREATE INDEX idx_ai_generated_file_sessionUuid ON ai_generated_file(sessionUuid);
CREATE INDEX idx_system_log_uuid ON system_log(uuid);
CREATE INDEX idx_system_log_spaceId ON system_log(spaceId);
CREATE INDEX idx_system_log_level ON system_log(level);
CREATE INDEX idx_system_log_timestamp ON system_log(timestamp);
CREATE INDEX idx_system_log_module ON system_log(module);
CREATE INDEX idx_zolt_tag_parent ON zolt_tag(parentId);
CREATE INDEX idx_zolt_tag_relation_tag ON zolt_tag_relation(tagUuid);
CREATE INDEX idx_zolt_tag_relation_target ON zolt_tag_relation(targetType, targetId);
CREATE INDEX idx_project_uuid ON zolt_project(uuid);
CREATE INDEX idx_project_userId ON zolt_project(userId);
CREATE INDEX idx_project_spaceId ON zolt_project(spaceId);
CREATE INDEX idx_project_note_project ON zolt_project_note(projectUuid);
CREATE INDEX idx_project_note_note ON zolt_project_note(noteUuid);
CREATE INDEX idx_project_task_project ON zolt_project_task(projectUuid);
CREATE INDEX idx_project_task_task ON zolt_project_task(taskUuid);
CREATE INDEX idx_project_document_project ON zolt_project_document(projectUuid);
CREATE INDEX idx_project_document_document ON zolt_project_document(documentUuid);
CREATE INDEX idx_project_module_project ON zolt_project_module(projectUuid);
CREATE INDEX idx_project_module_uuid ON zolt_project_module(uuid);
CREATE INDEX idx_project_skill_project ON zolt_project_skill(projectUuid);
CREATE INDEX idx_project_skill_uuid ON zolt_project_skill(uuid);
CREATE INDEX idx_project_issue_project ON zolt_project_issue(projectUuid);
CREATE INDEX idx_project_issue_uuid ON zolt_project_issue(uuid);
CREATE INDEX idx_project_issue_status ON zolt_project_issue(status);
CREATE INDEX idx_project_permission_project ON zolt_project_permission(projectUuid);
CREATE INDEX idx_project_permission_type ON zolt_project_permission(permissionType);
CREATE TABLE zolt_pending_push(seq INTEGER PRIMARY KEY AUTOINCREMENT, tableName TEXT NOT NULL, uuid TEXT NOT NULL);
CREATE INDEX zolt_pending_push_row ON zolt_pending_push(tableName, uuid);
CREATE INDEX idx_note_deleted_createTime ON zolt_note(deleted, createTime);
CREATE INDEX idx_note_deleted_updated ON zolt_note(deleted, COALESCE(updateTime, createTime));
CREATE INDEX idx_note_deleted_title ON zolt_note(deleted, CASE WHEN trim(COALESCE(title, ''), char(9,10,11,12,13,32,133,160,5760,8192,8193,8194,8195,8196,8197,8198,8199,8200,8201,8202,8232,8233,8239,8287,12288)) = '' THEN '未命名笔记' ELSE trim(title, char(9,10,11,12,13,32,133,160,5760,8192,8193,8194,8195,8196,8197,8198,8199,8200,8201,8202,8232,8233,8239,8287,12288)) END);
CREATE VIRTUAL TABLE zolt_note_fts USING fts5(title, textContent, content='zolt_note', content_rowid='id', tokenize='trigram')
/* zolt_note_fts(title,textContent) */;
CREATE TABLE IF NOT EXISTS 'zolt_note_fts_data'(id INTEGER PRIMARY KEY, block BLOB);
CREATE TABLE IF NOT EXISTS 'zolt_note_fts_idx'(segid, term, pgno, PRIMARY KEY(segid, term)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS 'zolt_note_fts_docsize'(id INTEGER PRIMARY KEY, sz BLOB);
CREATE TABLE IF NOT EXISTS 'zolt_note_fts_config'(k PRIMARY KEY, v) WITHOUT ROWID;
CREATE TRIGGER zolt_note_fts_insert AFTER INSERT ON zolt_note BEGIN INSERT INTO zolt_note_fts(rowid, title, textContent) VALUES (new.id, new.title, new.textContent); END;
CREATE TRIGGER zolt_note_fts_delete AFTER DELETE ON zolt_note BEGIN INSERT INTO zolt_note_fts(zolt_note_fts, rowid, title, textContent) VALUES ('delete', old.id, old.title, old.textContent); END;
CREATE TRIGGER zolt_note_fts_update AFTER UPDATE OF title, textContent ON zolt_note BEGIN INSERT INTO zolt_note_fts(zolt_note_fts, rowid, title, textContent) VALUES ('delete', old.id, old.title, old.textContent); INSERT INTO zolt_note_fts(rowid, title, textContent) VALUES (new.id, new.title, new.textContent); END;
