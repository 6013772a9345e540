// Long work in the core (an export, a photo batch, a sync run) is started by one request that
// answers with a job id; the page follows the job by polling its status until it ends.
import { apiJson } from './client';

export interface JobStatus {
  state: 'running' | 'done' | 'failed';
  progress: number;
  error?: string;
  [resultMember: string]: unknown;
}

/** A job that ended with a failure: the core's error text. */
export class JobFailed extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'JobFailed';
  }
}

export const jobPollInterval = 150;

/**
 * Polls the job every jobPollInterval until it ends, reporting each progress value; resolves
 * with the final status when it is done, rejects with JobFailed when it failed.
 */
export async function followJob(jobId: string, onProgress: (progress: number) => void): Promise<JobStatus> {
  for (;;) {
    await new Promise((resume) => setTimeout(resume, jobPollInterval));
    const status = await apiJson<JobStatus>('GET', `/api/jobs/${encodeURIComponent(jobId)}`);
    onProgress(status.progress);
    if (status.state === 'done') return status;
    if (status.state === 'failed') throw new JobFailed(status.error ?? 'job failed');
  }
}
